#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// The clinic's drawing front end. app/window/ implements it with GLFW and OpenGL;
// app/nowindow/ stands in for builds without a window and says so.

// `clinic` with no arguments: plays in a resizable window until it is closed.
int RunWindow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// `clinic screenshot --seconds N --out FILE.png [--size WxH] [--script FILE] [--seed N] [--scene NAME]
//                    [--dev-panel] [--ad interstitial|rewarded]`.
int RunScreenshotCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
