#include <cstring>

#include "render/GlShaders.h"
#include "tests/render/RenderFixture.h"

namespace {

// Whether the desktop driver also compiles GLSL ES 3.00, as Mesa does: then a shader
// change that only a desktop compiler accepts fails here instead of in the browser.
bool DriverCompilesEs3() {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
        if (std::strcmp(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i))),
                        "GL_ARB_ES3_compatibility") == 0)
            return true;
    return false;
}

TEST_F(RenderFixture, EveryShaderPairBuildsUnderTheDesktopAndTheBrowserVersionLine) {
    struct Pair {
        const char* name;
        const char* vertex;
        const char* fragment;
    };
    const Pair pairs[] = {{"mesh", GlShaders::kMeshVertex, GlShaders::kMeshFragment},
                          {"quad", GlShaders::kQuadVertex, GlShaders::kQuadFragment},
                          {"copy", GlShaders::kCopyVertex, GlShaders::kCopyFragment}};
    for (const char* header : {kGlslCoreHeader, kGlslEsHeader}) {
        if (header == kGlslEsHeader && !DriverCompilesEs3())
            GTEST_SKIP() << "this driver cannot compile GLSL ES 3.00, so the browser's shaders go unchecked here";
        for (const Pair& pair : pairs) {
            SCOPED_TRACE(std::string(pair.name) + " under " + header);
            const GLuint program = GlShaders::Build(pair.vertex, pair.fragment, pair.name, header);
            EXPECT_NE(program, 0u);
            glDeleteProgram(program);
        }
    }
}

} // namespace
