#pragma once
// Dear ImGui and its GLFW and OpenGL 3 back-ends, as Debian ships them. Their headers are
// not ours to keep warning-free, so this one wrapper marks them as system headers.
#pragma GCC system_header
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <imgui_stdlib.h>
