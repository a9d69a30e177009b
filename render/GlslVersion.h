#pragma once

// The version lines the shaders are compiled under. The shaders themselves keep to what
// GLSL 3.30 core and GLSL ES 3.00 share, so either line works in front of them; each
// back-end's GlApi.h says which one its driver wants. Both are named here so the desktop
// tests can also compile the shaders the way a browser will.
inline constexpr const char* kGlslCoreHeader = "#version 330 core\n";
inline constexpr const char* kGlslEsHeader = "#version 300 es\n";
