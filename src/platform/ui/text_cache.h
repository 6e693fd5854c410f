#pragma once
// Rendered labels kept between frames: SDL_ttf renders a whole string per call, so a label is
// rendered again only when its text or pixel size changes. Colour is applied when drawing.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/ui/ui_draw_list.h"

namespace tv {

class TextCache {
public:
    static TextCache& instance();
    /// The bitmap for a label identified by `key` (an object id and a purpose).
    const Bitmap& get(uint64_t key, const std::string& text, int pixelSize, bool bold);
    /// Drops labels not asked for in the last `frames` calls of endFrame().
    void endFrame(uint64_t frames = 300);
    /// Renders done since the start (tests check that unchanged labels are not redrawn).
    uint64_t renderCount() const { return renders_; }
    size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    struct Entry {
        std::string text;
        int pixelSize = 0;
        bool bold = false;
        Bitmap bitmap;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<uint64_t, Entry> entries_;
    uint64_t frame_ = 0;
    uint64_t renders_ = 0;
    uint64_t nextId_ = 1;
};

}  // namespace tv
