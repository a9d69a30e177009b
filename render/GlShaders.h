#pragma once
#include <string>

#include "GlApi.h" // the back-end folder's: render/desktop/ or render/web/

// The two passes' shader sources and their compilation. One program per pass: lit meshes
// (instanced) and tinted atlas quads (shadows, labels, UI).
class GlShaders {
public:
    static const char* const kMeshVertex;
    static const char* const kMeshFragment;
    static const char* const kQuadVertex;
    static const char* const kQuadFragment;
    // A full-screen triangle showing a texture: the world drawn at a lower resolution.
    static const char* const kCopyVertex;
    static const char* const kCopyFragment;

    // Compiles and links with a version header in front (the back-end's unless told, e.g. a
    // test compiling the browser's way); 0 after a log line on failure.
    static GLuint Build(const char* vertexSource, const char* fragmentSource, const std::string& name,
                        const char* versionHeader = kGlslHeader);
};
