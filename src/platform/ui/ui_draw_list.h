#pragma once
// What the interface asks the renderer to draw this frame: quads in window pixels (origin at
// the bottom left), each plain, rounded, textured by a bitmap the interface made, or showing a
// camera's picture (the minimap).
#include <cstdint>
#include <vector>

#include "platform/base/math.h"

namespace tv {

/// Pixels made on the CPU (text labels, icons). The renderer uploads again when `version` moves.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  ///< Rows bottom to top, 4 bytes a pixel.
    uint64_t id = 0;
    uint64_t version = 0;
};

struct UiQuad {
    /// Bottom left, bottom right, top right, top left, in window pixels.
    Vec2 corners[4];
    Vec2 uvMin{0}, uvMax{1};
    Color color{1, 1, 1, 1};
    Vec2 size{0};          ///< Width and height in pixels before rotation (for rounding).
    float cornerRadius = 0;
    const Bitmap* bitmap = nullptr;
    /// Object id of a render-to-texture camera whose picture fills the quad; 0 for none.
    uint64_t cameraObject = 0;
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    void clear() { quads.clear(); }
};

}  // namespace tv
