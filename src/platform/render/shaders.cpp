#include "platform/render/shaders.h"

namespace tv::shaders {

// What every lit vertex stage hands the lit fragment stage, from the colour slot and the world
// position it worked out.
#define LIT_VERTEX_OUTPUTS \
    "uniform mat4 uViewProj;\n"             \
    "uniform mat4 uShadowViewProj;\n"       \
    "uniform vec4 uColors[32];\n"           \
    "uniform float uUnlit[32];\n"           \
    "out vec3 vNormal;\n"                   \
    "out vec3 vWorld;\n"                    \
    "out vec4 vColor;\n"                    \
    "out vec4 vShadow;\n"                   \
    "out float vUnlit;\n"                   \
    "void main() {\n"
#define LIT_VERTEX_END                         \
    "    vColor = uColors[slot];\n"         \
    "    vUnlit = uUnlit[slot];\n"          \
    "    vShadow = uShadowViewProj * world;\n" \
    "    gl_Position = uViewProj * world;\n" \
    "}\n"

const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aSlot;
layout(location = 3) in mat4 aModel;
layout(location = 7) in float aInstanceSlot;
)" LIT_VERTEX_OUTPUTS R"(
    vec4 world = aModel * vec4(aPos, 1.0);
    int slot = clamp(int(aSlot + aInstanceSlot + 0.5), 0, 31);
    vWorld = world.xyz;
    // The cofactor matrix turns normals right under any scale (the inverse transpose up to a
    // factor, which the normalize in the fragment takes out; the sign keeps mirrored copies
    // facing out).
    mat3 m = mat3(aModel);
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vNormal = cofactor * aNormal * sign(dot(m[0], cofactor[0]));
)" LIT_VERTEX_END;

const char* const kLitFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec4 vShadow;
in float vUnlit;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;
float shadowFactor(float ndl) {
    if (uShadows == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = mix(0.0025, 0.0006, ndl);
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float s = 0.0;
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * texel, p.z - bias));
    s += texture(uShadowMap, vec3(p.xy + vec2( 0.5, -0.5) * texel, p.z - bias));
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.5,  0.5) * texel, p.z - bias));
    s += texture(uShadowMap, vec3(p.xy + vec2( 0.5,  0.5) * texel, p.z - bias));
    return s * 0.25;
}
void main() {
    vec3 n = normalize(vNormal);
    float ndl = max(dot(n, -uSunDir), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vec3 ambient = uAmbient * mix(0.6, 1.15, sky);
    vec3 lit = vColor.rgb * (ambient + uSunColor * ndl * mix(0.3, 1.0, shadowFactor(ndl)));
    if (vUnlit > 0.5) lit = vColor.rgb;
    float d = distance(vWorld, uCameraPos);
    float fog = clamp((d - uFogStart) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, fog * fog), vColor.a);
}
)";

const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * aModel * vec4(aPos, 1.0); }
)";

const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aCentre;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in float aSize;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 p = aCentre + (uRight * aCorner.x + uUp * aCorner.y) * aSize;
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* const kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vCorner) * 2.0;
    float a = vColor.a * clamp(1.0 - r, 0.0, 1.0) * 1.6;
    if (a <= 0.003) discard;
    fragColor = vec4(vColor.rgb, min(a, 1.0));
}
)";

const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec3 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// vShape: half width, half height, corner radius, all in pixels.
const char* const kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec3 vShape;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    float r = vShape.z;
    if (r > 0.0) {
        vec2 q = abs(vLocal) - (vShape.xy - vec2(r));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

// The lit and depth vertex stages for people: each vertex follows two bones of the palette.
const char* const kSkinnedLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aSlot;
layout(location = 3) in vec4 aJoints;
layout(location = 4) in vec4 aWeights;
uniform mat4 uModel;
uniform mat4 uBones[32];
)" LIT_VERTEX_OUTPUTS R"(
    mat4 skin = uBones[int(aJoints.x)] * aWeights.x + uBones[int(aJoints.y)] * aWeights.y;
    vec4 world = uModel * (skin * vec4(aPos, 1.0));
    int slot = clamp(int(aSlot + 0.5), 0, 31);
    vWorld = world.xyz;
    vNormal = mat3(uModel) * (mat3(skin) * aNormal);
)" LIT_VERTEX_END;

const char* const kSkinnedDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 aJoints;
layout(location = 4) in vec4 aWeights;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uBones[32];
void main() {
    mat4 skin = uBones[int(aJoints.x)] * aWeights.x + uBones[int(aJoints.y)] * aWeights.y;
    gl_Position = uViewProj * uModel * (skin * vec4(aPos, 1.0));
}
)";

}  // namespace tv::shaders

#undef LIT_VERTEX_OUTPUTS
#undef LIT_VERTEX_END
