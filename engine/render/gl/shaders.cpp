/*
 * Holds the GLSL for lit, unlit, depth, full-screen and sky drawing and turns it into linked GL
 * programs. A fixed table pairs vertex and fragment bodies with a block of defines, so a single
 * lit source yields three variants. Building an entry puts the version line, the precision lines
 * and the defines in front of each body, compiles both stages and links them. Failures come back
 * as 0 with a message through an optional pointer, whereas an unknown name throws. Looking up
 * entries and assembling text need no GL context; compiling and linking need a current one.
 */
#include "engine/render/gl/shaders.h"

#include <epoxy/gl.h>

#include <stdexcept>

namespace engine::gl {
namespace {

// ---------------------------------------------------------------------------------------------
// Lit surfaces. GLOSSY: per-pixel light, highlights, mirrored surroundings with a fresnel rim and
// (with SHADOWS) the main light's shadow map. Without GLOSSY: light and highlight per vertex.
constexpr std::string_view kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;

uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;
uniform vec4 uColor;
uniform vec3 uCameraPos;

out vec2 vUv;
out vec4 vColor;
out vec3 vWorldPos;
out vec3 vNormal;

#ifdef GLOSSY
#ifdef SHADOWS
uniform mat4 uShadowMatrix;
out vec4 vShadowPos;
#endif
#else
uniform int uLightCount;
uniform vec4 uLightVec[4];
uniform vec4 uLightColor[4];
uniform vec3 uAmbient;
uniform vec4 uSpecColor;
uniform float uShininess;
out vec3 vDiffuse;
out vec3 vSpecular;
#endif

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = normalize(uNormalMatrix * aNormal);
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = aColor * uColor;
#ifdef GLOSSY
#ifdef SHADOWS
    vShadowPos = uShadowMatrix * world;
#endif
#else
    vec3 viewDir = normalize(uCameraPos - world.xyz);
    float exponent = max(uShininess, 0.01) * 128.0;
    vDiffuse = uAmbient;
    vSpecular = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        if (i >= uLightCount) break;
        vec3 toLight = uLightVec[i].xyz;
        float fade = 1.0;
        if (uLightVec[i].w > 0.5) {
            toLight = uLightVec[i].xyz - world.xyz;
            float d = length(toLight);
            toLight /= max(d, 1e-4);
            fade = clamp(1.0 - d / uLightColor[i].w, 0.0, 1.0);
            fade *= fade;
        }
        float ndl = max(dot(vNormal, toLight), 0.0);
        vDiffuse += uLightColor[i].rgb * ndl * fade;
        if (ndl > 0.0) {
            vec3 h = normalize(toLight + viewDir);
            vSpecular += uLightColor[i].rgb * uSpecColor.rgb * pow(max(dot(vNormal, h), 0.0), exponent) * fade;
        }
    }
#endif
    gl_Position = uViewProj * world;
}
)";

// Reads what kLitVertex writes under the same defines, so an input changed here must change there
// too or the link fails. A light with w above 0.5 has a position, and its colour's w is its range,
// which must not be 0: at half the range the fade is 0.5 squared, 0.25. Otherwise xyz is used
// directly as the direction towards the light and must have unit length. Only light 0, and only
// when directional, is shadowed. Eight shadow taps are averaged: 4 lit taps at strength 0.5 give
// mix(1, 0.5, 0.5) = 0.75, and points outside the map count as lit.
constexpr std::string_view kLitFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorldPos;
in vec3 vNormal;

uniform sampler2D uMainTex;
uniform vec4 uEmission;
uniform vec3 uCameraPos;
uniform vec4 uFog;          // rgb colour, a density (0: off)
layout(location = 0) out vec4 fragColor;

#ifdef GLOSSY
uniform int uLightCount;
uniform vec4 uLightVec[4];
uniform vec4 uLightColor[4];
uniform vec3 uAmbient;
uniform vec4 uSpecColor;
uniform float uShininess;
uniform float uReflectivity;
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uGround;
#ifdef SHADOWS
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowParams;  // x: strength, y: texel size
in vec4 vShadowPos;

float shadowFactor() {
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float t = uShadowParams.y;
    float lit = 0.0;
    lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * t, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * t, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * t, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * t, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(-1.5, 0.5) * t, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(1.5, -0.5) * t, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, 1.5) * t, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -1.5) * t, p.z));
    return mix(1.0, lit / 8.0, uShadowParams.x);
}
#endif

vec3 surroundings(vec3 dir) {
    float y = dir.y;
    vec3 up = mix(uHorizon, uSky, smoothstep(0.0, 0.6, y));
    vec3 down = mix(uHorizon, uGround, smoothstep(0.0, 0.25, -y));
    return y >= 0.0 ? up : down;
}
#else
in vec3 vDiffuse;
in vec3 vSpecular;
#endif

void main() {
    vec4 base = texture(uMainTex, vUv) * vColor;
#ifdef GLOSSY
    vec3 n = normalize(vNormal);
    vec3 viewDir = normalize(uCameraPos - vWorldPos);
    float exponent = max(uShininess, 0.01) * 128.0;
    vec3 diffuse = uAmbient;
    vec3 specular = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        if (i >= uLightCount) break;
        vec3 toLight = uLightVec[i].xyz;
        float fade = 1.0;
        if (uLightVec[i].w > 0.5) {
            toLight = uLightVec[i].xyz - vWorldPos;
            float d = length(toLight);
            toLight /= max(d, 1e-4);
            fade = clamp(1.0 - d / uLightColor[i].w, 0.0, 1.0);
            fade *= fade;
        }
#ifdef SHADOWS
        if (i == 0 && uLightVec[0].w < 0.5) fade *= shadowFactor();
#endif
        float ndl = max(dot(n, toLight), 0.0);
        diffuse += uLightColor[i].rgb * ndl * fade;
        if (ndl > 0.0) {
            vec3 h = normalize(toLight + viewDir);
            // Half-normalised Blinn-Phong: tight highlights stay bright without burning out the
            // picture (there is no tone mapping after this).
            float norm = (exponent + 8.0) / 48.0;
            specular += uLightColor[i].rgb * uSpecColor.rgb * pow(max(dot(n, h), 0.0), exponent) * norm * fade;
        }
    }
    float ndv = clamp(dot(n, viewDir), 0.0, 1.0);
    float fresnel = uReflectivity * (0.3 + 0.7 * pow(1.0 - ndv, 4.0));
    vec3 mirrored = surroundings(reflect(-viewDir, n));
    vec3 rgb = mix(base.rgb * diffuse, mirrored * max(diffuse, vec3(0.35)), clamp(fresnel, 0.0, 1.0)) + specular;
#else
    vec3 rgb = base.rgb * vDiffuse + vSpecular;
#endif
    rgb += uEmission.rgb;
    if (uFog.a > 0.0) {
        float d = length(uCameraPos - vWorldPos);
        rgb = mix(uFog.rgb, rgb, exp(-uFog.a * d));
    }
    fragColor = vec4(rgb, base.a);
}
)";

// ---------------------------------------------------------------------------------------------
// Coloured, textured geometry without light: particles, lines, trails, texts, screen pictures.
constexpr std::string_view kUnlitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec4 uUvTransform;
uniform vec4 uColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = aColor * uColor;
    gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0));
}
)";

// Ignores light and fog, and hands the product of both alphas on to blending. Its vertex stage
// keeps attribute locations 0, 2 and 3 as in the lit one, so the same vertex layout can feed both.
// A plain white texture leaves the vertex colour, already multiplied by uColor, unchanged.
constexpr std::string_view kUnlitFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uMainTex;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = texture(uMainTex, vUv) * vColor;
}
)";

// ---------------------------------------------------------------------------------------------
// Depth from the main light, for shadows.
constexpr std::string_view kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0));
}
)";

// The depth comes from gl_Position through the rasteriser, so the constant colour carries no
// information. No texture is sampled either, which means that see-through texels still cast a
// solid shadow.
constexpr std::string_view kDepthFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

// ---------------------------------------------------------------------------------------------
// One triangle over the whole screen; the picture of the cameras with the vignette on top.
constexpr std::string_view kPostVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// kPostVertex makes its corners from gl_VertexID alone: ids 0, 1 and 2 become (-1,-1), (3,-1) and
// (-1,3), and the part outside the screen is clipped. Here r is 0 in the centre and 1 in the
// corners at any aspect, because the distance is divided by the half diagonal. With radius 0.8 and
// softness 0.2 the tint starts at r = 0.6, is half strength at 0.8 and full at 1.0, then scaled by
// the intensity. The softness must be above 0, as smoothstep is undefined for equal edges.
constexpr std::string_view kPostFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform vec4 uVignette;       // x intensity, y radius, z softness, w aspect
uniform vec3 uVignetteColor;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 rgb = texture(uScene, vUv).rgb;
    vec2 d = (vUv - 0.5) * vec2(uVignette.w, 1.0);
    float r = length(d) / length(vec2(uVignette.w, 1.0) * 0.5);
    float v = smoothstep(uVignette.y - uVignette.z, uVignette.y + uVignette.z, r) * uVignette.x;
    fragColor = vec4(mix(rgb, uVignetteColor, v), 1.0);
}
)";

// ---------------------------------------------------------------------------------------------
// Background for cameras that clear to the sky: the same surroundings glossy surfaces mirror.
constexpr std::string_view kSkyFragment = R"(
in vec2 vUv;
uniform mat4 uInvViewProj;
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uGround;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vUv * 2.0 - 1.0, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vUv * 2.0 - 1.0, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float y = dir.y;
    vec3 up = mix(uHorizon, uSky, smoothstep(0.0, 0.6, y));
    vec3 down = mix(uHorizon, uGround, smoothstep(0.0, 0.25, -y));
    fragColor = vec4(y >= 0.0 ? up : down, 1.0);
}
)";

// The names are the lookup keys and must stay unique, since the first match wins. Each define
// needs its own newline because the text is pasted in as it stands, and SHADOWS has an effect only
// together with GLOSSY. The sky reuses kPostVertex for its vUv and takes its direction from the
// near to the far plane point, which also works for orthographic cameras. That triangle lies at
// clip depth 0, so drawing it with depth writes on would hide geometry further away than that.
std::vector<ShaderProgramSource> makePrograms() {
    return {
        {"lit.glossy.shadows", "#define GLOSSY\n#define SHADOWS\n", kLitVertex, kLitFragment},
        {"lit.glossy", "#define GLOSSY\n", kLitVertex, kLitFragment},
        {"lit.vertex", "", kLitVertex, kLitFragment},
        {"unlit", "", kUnlitVertex, kUnlitFragment},
        {"depth", "", kDepthVertex, kDepthFragment},
        {"post", "", kPostVertex, kPostFragment},
        {"sky", "", kPostVertex, kSkyFragment},
    };
}

// Returns a shader the caller must delete, or 0 with the driver's log in error. GL never uses 0 as
// the name of a created shader, so it can stand for failure.
unsigned compile(GLenum type, const std::string& text, std::string* error) {
    GLuint s = glCreateShader(type);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // A driver may report length 0 when it has no log; the minimum of 1 keeps the buffer from
        // being empty.
        std::string log(size_t(std::max(len, 1)), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        if (error) *error = log;
        // The caller only receives 0 and could no longer free this shader.
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

const std::vector<ShaderProgramSource>& shaderPrograms() {
    // Built on the first call and kept until the program ends, so references to its entries stay
    // valid. The language makes this initialisation happen once even if several threads arrive
    // together.
    static const std::vector<ShaderProgramSource> programs = makePrograms();
    return programs;
}

// Scans the short table in order and returns a reference into it, not a copy. A name that is not
// listed ends in an exception, so callers need no check for a missing result.
const ShaderProgramSource& shaderProgram(std::string_view name) {
    for (auto& p : shaderPrograms())
        if (p.name == name) return p;
    throw std::out_of_range("no shader program " + std::string(name));
}

std::string shaderText(const ShaderProgramSource& p, Stage stage, bool gles) {
    // The version directive has to come before everything else, which is why the bodies carry none
    // and the defines follow later. GLSL ES gives fragment shaders no default precision for float,
    // nor either stage one for sampler2DShadow, so these lines are required there. Using the same
    // precision in both stages also keeps uniforms declared in both, such as uCameraPos,
    // compatible at link time.
    std::string out = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                             "precision highp sampler2D;\nprecision highp sampler2DShadow;\n"
                           : "#version 330 core\n";
    out += p.defines;
    out += "#line 1\n";
    out += stage == Stage::Vertex ? p.vertex : p.fragment;
    return out;
}

// Returns a linked program that the caller owns, or 0. The message names the entry and the step,
// for example "lit.glossy (fragment): " followed by the log; on success error is left untouched.
// The program is neither bound nor given uniform values here.
unsigned buildProgram(const ShaderProgramSource& p, bool gles, std::string* error) {
    std::string err;
    // The log goes into a local string first, so the name and stage can be put in front of it and
    // error may be null.
    GLuint vs = compile(GL_VERTEX_SHADER, shaderText(p, Stage::Vertex, gles), &err);
    if (!vs) {
        if (error) *error = p.name + " (vertex): " + err;
        return 0;
    }
    GLuint fs = compile(GL_FRAGMENT_SHADER, shaderText(p, Stage::Fragment, gles), &err);
    if (!fs) {
        // The vertex stage has already compiled and is not attached to anything yet, so it has to
        // be freed by hand on this path.
        glDeleteShader(vs);
        if (error) *error = p.name + " (fragment): " + err;
        return 0;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    // While attached, a shader is only marked for deletion and goes away together with the
    // program. Doing this before the status check covers the successful and the failed link alike.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    // Both stages can compile and still fail here, for instance when a fragment input has no
    // matching vertex output or a shared uniform differs in type.
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &len);
        std::string log(size_t(std::max(len, 1)), '\0');
        glGetProgramInfoLog(prog, len, nullptr, log.data());
        if (error) *error = p.name + " (link): " + log;
        // Also releases the two attached shaders marked above.
        glDeleteProgram(prog);
        return 0;
    }
    return prog;
}

}  // namespace engine::gl
