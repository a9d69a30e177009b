#pragma once
#include <string>

#include "render/GlApi.h"

// The two passes' shader sources and their compilation. One program per pass: lit meshes
// (instanced) and tinted atlas quads (shadows, labels, UI).
class GlShaders {
public:
    static const char* const kMeshVertex;
    static const char* const kMeshFragment;
    static const char* const kQuadVertex;
    static const char* const kQuadFragment;

    // Compiles and links with the back-end's version header in front; 0 after a log line on failure.
    static GLuint Build(const char* vertexSource, const char* fragmentSource, const std::string& name);
};
