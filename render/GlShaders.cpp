/*
 * Holds the GLSL sources of the mesh, quad and copy programs and turns a pair of them into a
 * linked program. The sources carry no version line; Build passes a header to Compile, which puts
 * it in front, so one text serves desktop GL and WebGL2. The attribute locations are a contract
 * with the vertex layouts GlRenderer sets up. Mesh normals go through the inverse transpose of the
 * model matrix, which keeps them perpendicular under uneven scaling but needs a model without a
 * zero scale.
 */
#include "render/GlShaders.h"

#include <vector>

#include "engine/core/Log.h"

// Both pairs use only GLSL ES 3.00 features, with precision set for the ES compilers.
const char* const GlShaders::kMeshVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vNormal = normalize(transpose(inverse(mat3(model))) * aNormal);
    vColor = aColor;
    gl_Position = uViewProjection * model * vec4(aPosition, 1.0);
}
)";

// Light is a base of 0.45, up to 0.15 from the sky and up to 0.5 from the lamp. With light
// straight down, an upward face gets 0.45 + 0.15 + 0.5 = 1.1 and a downward face 0.45.
// uLightDirection must be a unit vector.
const char* const GlShaders::kMeshFragment = R"(
precision mediump float;
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uLightDirection;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float direct = max(dot(n, -uLightDirection), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    float light = 0.45 + 0.15 * sky + 0.5 * direct;
    fragColor = vec4(vColor.rgb * light, vColor.a);
}
)";

const char* const GlShaders::kQuadVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// The atlas' red channel is coverage and scales alpha alone, so glyph edges fade out without
// darkening the tint.
const char* const GlShaders::kQuadFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

// Makes its corners from the vertex number: 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3). That
// one triangle covers the screen, and the texture coordinates run from 0 to 1 across its visible
// part.
const char* const GlShaders::kCopyVertex = R"(
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
    vUv = corner * 0.5 + 0.5;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

const char* const GlShaders::kCopyFragment = R"(
precision mediump float;
in vec2 vUv;
uniform sampler2D uImage;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uImage, vUv).rgb, 1.0);
}
)";

namespace {
GLuint Compile(GLenum kind, const char* header, const char* source, const std::string& name) {
    const GLuint shader = glCreateShader(kind);
    // GL joins the strings in order; the header goes first because #version must precede
    // everything else.
    const char* parts[] = {header, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed character, so the log prints as an empty string when the driver has
    // nothing to say.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    Debug::LogError("Shader '{}' {} stage: {}", name, kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log.data());
    glDeleteShader(shader);
    return 0;
}
} // namespace

GLuint GlShaders::Build(const char* vertexSource, const char* fragmentSource, const std::string& name,
                        const char* versionHeader) {
    // Both stages are compiled before either is checked, so one run logs the errors of both.
    const GLuint vs = Compile(GL_VERTEX_SHADER, versionHeader, vertexSource, name);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, versionHeader, fragmentSource, name);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The attached shaders are just marked here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    Debug::LogError("Shader '{}' does not link: {}", name, log);
    glDeleteProgram(program);
    return 0;
}
