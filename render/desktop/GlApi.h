#pragma once
// The desktop OpenGL entry points: Linux's libGL exports every core function, so the
// prototypes are enough and no loader is needed. The browser build puts render/web/ on the
// include path in place of render/desktop/, so `#include "GlApi.h"` finds WebGL2 there.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "render/GlslVersion.h"

// Put in front of every shader.
inline constexpr const char* kGlslHeader = kGlslCoreHeader;
// The same version line without its line end, for libraries that add their own (ImGui).
inline constexpr const char* kGlslVersionLine = "#version 330 core";
