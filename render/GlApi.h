#pragma once
// The desktop OpenGL entry points: Linux's libGL exports every core function, so the
// prototypes are enough and no loader is needed. The browser build has its own GlApi.h
// (WebGL2 through <GLES3/gl3.h>) on its include path in place of this one.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

// Put in front of every shader: the shaders themselves keep to what GLSL 3.30 core and
// GLSL ES 3.00 share.
inline constexpr const char* kGlslHeader = "#version 330 core\n";
// The same version line without its line end, for libraries that add their own (ImGui).
inline constexpr const char* kGlslVersionLine = "#version 330 core";
