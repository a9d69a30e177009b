#pragma once
// The browser's OpenGL entry points: WebGL2 as the toolchain presents it, OpenGL ES 3.0.
// Found through the include path (render/web/ in place of render/desktop/).
#include <GLES3/gl3.h>

#include "render/GlslVersion.h"

// Put in front of every shader; WebGL2 compiles GLSL ES 3.00 only.
inline constexpr const char* kGlslHeader = kGlslEsHeader;
