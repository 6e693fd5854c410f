/*
 * Declares shader texts as constant pointers defined elsewhere, so editing a shader's text does
 * not recompile the code that includes this header.
 */
#pragma once
// GLSL 3.30 sources of the renderer.
namespace tv::shaders {
// Namespace-scope const pointers are file-local by default, so without extern here or at the
// definition, linking fails.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kSkinnedLitVertex;
extern const char* const kSkinnedDepthVertex;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kScreenVertex;
extern const char* const kSmoothFragment;
}  // namespace tv::shaders
