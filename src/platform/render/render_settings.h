#pragma once
// Scene-wide render state the game changes: ambient light, the quality level and the screen.
#include "platform/base/math.h"

namespace tv {

struct RenderSettings {
    static inline Color ambientLight{0.45f, 0.45f, 0.5f, 1};
    /// The ambient light comes from a hemisphere: multiplied by the sky's tint on faces that
    /// look up and by the ground's on faces that look down.
    static inline Vec3 skyTint{0.98f, 1.04f, 1.18f};
    static inline Vec3 groundTint{0.66f, 0.62f, 0.54f};
    /// 0 cheap, 1 adds shadows and a longer draw distance.
    static inline int qualityLevel = 1;
    /// Off, every copy of a mesh gets a call of its own: the same picture, for comparing.
    static inline bool instancing = true;
    /// At quality 1, edges are smoothed by a pass over the finished frame.
    static inline bool antialiasing = true;
    static void reset() {
        ambientLight = {0.45f, 0.45f, 0.5f, 1};
        skyTint = {0.98f, 1.04f, 1.18f};
        groundTint = {0.66f, 0.62f, 0.54f};
        qualityLevel = 1;
        instancing = true;
        antialiasing = true;
    }
};

/// The drawable size in pixels; the window keeps it current, headless runs keep the default.
struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
};

}  // namespace tv
