/*
 * Holds the GLSL 330 core sources for the renderer as string constants, in vertex and fragment
 * stages that meet through matching out and in names. A change to one of those names or types has
 * to be made in its partner stages too. The lit fragment stage serves both instanced meshes and
 * skinned people, so both lit vertex stages are pasted together from the same two macros: the
 * first declares the outputs and opens main, the second closes it. The text between them works out
 * world position, normal and colour slot in its own way.
 */
#include "platform/render/shaders.h"

namespace tv::shaders {

// What every lit vertex stage hands the lit fragment stage, from the colour slot and the world
// position it worked out.
#define LIT_VERTEX_OUTPUTS \
    "uniform mat4 uViewProj;\n"             \
    "uniform mat4 uShadowViewProj;\n"       \
    "uniform vec4 uColors[32];\n"           \
    "uniform float uUnlit[32];\n"           \
    "uniform vec4 uPattern[32];\n"          \
    "flat out vec4 vPattern;\n"             \
    "out vec3 vNormal;\n"                   \
    "out vec3 vWorld;\n"                    \
    "out vec4 vColor;\n"                    \
    "out vec4 vShadow;\n"                   \
    "out float vUnlit;\n"                   \
    "void main() {\n"
// Closes the main that LIT_VERTEX_OUTPUTS opened. The text in between must have declared an int
// slot within 0..31 and a vec4 world, and written vWorld and vNormal. vPattern is flat because the
// fragment stage rounds its x to a pattern kind: blended across a triangle, kinds 1 and 3 would
// pass through 2. vShadow goes out undivided, and the fragment stage divides by w.
#define LIT_VERTEX_END                         \
    "    vColor = uColors[slot];\n"         \
    "    vUnlit = uUnlit[slot];\n"          \
    "    vPattern = uPattern[slot];\n"      \
    "    vShadow = uShadowViewProj * world;\n" \
    "    gl_Position = uViewProj * world;\n" \
    "}\n"

// A mat4 attribute takes four locations, so aModel fills 3 to 6 and the instance slot starts at 7.
// The colour slot is the vertex's own slot plus the instance's, with 0.5 added so that the cut to
// int rounds: 2 + 3 gives 5.5 and then 5. The clamp keeps the index inside the 32-entry arrays. As
// an example of the sign step, a mirror by (-1, 1, 1) has the cofactor diagonal (1, -1, -1) and a
// determinant of -1, so the product is (-1, 1, 1) again.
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

// Facades are painted here from the world position: window bays along the wall's own axis,
// floors counted from height 0, so a building only needs its box (see MaterialPattern).
const char* const kLitFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec4 vShadow;
in float vUnlit;
flat in vec4 vPattern;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uSkyTint;
uniform vec3 uGroundTint;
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
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
// The wall's colour at this point; `glass` is 1 inside a window.
vec3 facade(vec3 base, vec3 n, out float glass) {
    glass = 0.0;
    int kind = int(vPattern.x + 0.5);
    if (kind == 0) return base;
    if (kind == 4) return fract(vWorld.y / vPattern.z + 0.5 * step(0.9, abs(n.y))) < 0.2 ? base * 0.8 : base;
    if (abs(n.y) > 0.3) return base;
    float along = abs(n.x) > abs(n.z) ? vWorld.z : vWorld.x;
    vec2 cell = vec2(along / vPattern.y, vWorld.y / vPattern.z);
    vec2 f = fract(cell);
    vec2 id = floor(cell);
    vec4 w = kind == 1 ? vec4(0.24, 0.76, 0.30, 0.80) : kind == 2 ? vec4(0.04, 0.96, 0.10, 0.94) : vec4(0.06, 0.94, 0.04, 0.64);
    vec3 c = base;
    if (kind == 1 && f.y > w.z - 0.07 && f.y < w.z && f.x > w.x - 0.05 && f.x < w.y + 0.05) c = base * 1.2;
    if (kind == 3 && f.y > 0.70 && f.y < 0.86) {
        // One awning colour per shop of three bays.
        float h = hash(vec2(floor(id.x / 3.0), floor(along / 400.0)) + n.xz * 5.0);
        c = h < 0.35 ? vec3(0.78, 0.22, 0.18) : h < 0.7 ? vec3(0.16, 0.42, 0.70) : vec3(0.22, 0.56, 0.30);
        if (fract(f.x * 6.0) < 0.5) c = mix(c, vec3(0.95), 0.65);
    }
    if (f.x <= w.x || f.x >= w.y || f.y <= w.z || f.y >= w.w) return c;
    glass = 1.0;
    float h = hash(id + n.xz * vec2(7.0, 13.0));
    if (kind == 1 && abs(f.x - 0.5) < 0.02) { glass = 0.0; return base * 0.75; }
    if (h > 0.94) return vec3(0.80, 0.70, 0.45);
    return vec3(0.12, 0.17, 0.24) * (0.75 + 0.5 * h);
}
void main() {
    vec3 n = normalize(vNormal);
    float glass;
    vec3 albedo = facade(vColor.rgb, n, glass);
    float ndl = max(dot(n, -uSunDir), 0.0);
    vec3 ambient = uAmbient * mix(uGroundTint, uSkyTint, 0.5 + 0.5 * n.y);
    vec3 lit = albedo * (ambient + uSunColor * ndl * mix(0.3, 1.0, shadowFactor(ndl)));
    if (glass > 0.5) {
        // Windows mirror the sky the more the wall is seen edge-on.
        vec3 v = normalize(uCameraPos - vWorld);
        float fres = pow(1.0 - abs(dot(v, n)), 3.0);
        lit = albedo * (0.55 + 0.35 * ndl) + uFogColor * (0.12 + 0.5 * fres) * uAmbient * 1.6;
    }
    if (vUnlit > 0.5) lit = vColor.rgb;
    float d = distance(vWorld, uCameraPos);
    float fog = clamp((d - uFogStart) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, fog * fog), vColor.a);
}
)";

// The sky behind everything: a gradient from the fog's colour at the horizon up to the zenith,
// with the sun's disc and glow. One triangle over the whole screen, no vertex buffer.
const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Turns the pixel back into a view ray: the far-plane point goes through the inverse matrix, is
// divided by w, and the camera position is taken off. The power 0.55 makes the colour leave the
// horizon quickly; at d.y = 0.1 the mix is already about 0.28 of the zenith. Below the horizon the
// colour darkens, down to 0.75 of itself straight down. uSunDir is the way the light travels,
// hence the minus sign. The disc is full within about 1.3 degrees of the sun and gone by about
// 1.8.
const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(far.xyz / far.w - uCameraPos);
    float up = clamp(d.y, 0.0, 1.0);
    vec3 c = mix(uHorizon, uZenith, pow(up, 0.55));
    if (d.y < 0.0) c = uHorizon * (1.0 + d.y * 0.25);
    float s = max(dot(d, -uSunDir), 0.0);
    c += uSunColor * (smoothstep(0.9995, 0.99975, s) * 1.5 + pow(s, 16.0) * 0.22);
    fragColor = vec4(min(c, vec3(1.0)), 1.0);
}
)";

// A full-screen triangle with the picture's coordinates.
const char* const kScreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Edge smoothing: where the brightness around a pixel changes sharply, blend it with its
// neighbours across the edge; flat areas keep their pixel.
const char* const kSmoothFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uFrame;
uniform vec3 uTexel;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec2 t = uTexel.xy;
    vec3 m = texture(uFrame, vUv).rgb;
    vec3 nw = texture(uFrame, vUv + vec2(-t.x, t.y)).rgb, ne = texture(uFrame, vUv + t).rgb;
    vec3 sw = texture(uFrame, vUv - t).rgb, se = texture(uFrame, vUv + vec2(t.x, -t.y)).rgb;
    float lm = luma(m), lnw = luma(nw), lne = luma(ne), lsw = luma(sw), lse = luma(se);
    float lo = min(lm, min(min(lnw, lne), min(lsw, lse))), hi = max(lm, max(max(lnw, lne), max(lsw, lse)));
    if (hi - lo < max(0.05, hi * 0.125)) { fragColor = vec4(m, 1.0); return; }
    vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
    float reduce = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -8.0, 8.0) * t;
    vec3 a = 0.5 * (texture(uFrame, vUv - dir / 6.0).rgb + texture(uFrame, vUv + dir / 6.0).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uFrame, vUv - dir * 0.5).rgb + texture(uFrame, vUv + dir * 0.5).rgb);
    float lb = luma(b);
    fragColor = vec4(lb < lo || lb > hi ? a : b, 1.0);
}
)";

// Positions and model matrices keep the locations they have in kLitVertex, so a vertex array laid
// out for the lit stage also fits here. Normal and slot are left out because they have no effect
// on depth. The transform must stay equal to the lit one, or shadows would part from the objects
// that cast them.
const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * aModel * vec4(aPos, 1.0); }
)";

// Empty on purpose: depth is written from the vertex position without any help from this stage,
// and there is no colour to put out. It is paired with the skinned depth stage as well as the
// rigid one.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// Builds a quad that faces the camera by moving the centre along uRight and uUp. With centre (10,
// 2, 0), axes along x and y, size 2 and corner (0.5, -0.5), the vertex lands at (11, 1, 0). The
// two axes should be perpendicular and of unit length, or the quad is skewed or changes size. The
// corner is also passed on, since the fragment stage measures its distance from the centre with
// it.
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

// Draws a soft round dot: r is 0 at the centre and 1 at half a corner unit, which is the edge of a
// quad whose corners are at plus or minus 0.5. The factor 1.6 with the cap at 1 keeps an opaque
// particle solid up to r = 0.375; at r = 0.75 its alpha is 0.4. Discarding the faintest pixels
// stops the quad's empty corners from writing anything, depth included. The colour is not
// multiplied by alpha, so the blending has to do that.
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

// Maps 0..uScreen to clip space -1..1 without flipping y: on a 1280 by 720 screen, (320, 360)
// becomes (-0.5, 0). aLocal must be measured from the rectangle's centre, because the fragment
// stage compares its absolute value with the half sizes in aShape. For a half size of 50 by 20 and
// radius 8, local (50, 0) is at distance 0 and gets half alpha, while the corner (50, 20) is about
// 3.3 outside and vanishes. aShape has to be the same at all corners of a rectangle, or it would
// vary across it.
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

// Has to pose vertices just as kSkinnedLitVertex does, or a person's shadow would not match the
// body. The first two joints and weights move the vertex; the other two are not read. The two
// weights should add up to one so that w stays 1: with 0.75 and 0.25, the result lies a quarter of
// the way from the first bone's position to the second's. Joint numbers are not clamped here, so
// they must be below the 32 entries of uBones.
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
