/*
 * Keeps one rendered bitmap per key and drops those left unused for too long.
 */
#include "platform/ui/text_cache.h"

#include "platform/ui/font_library.h"

namespace tv {

TextCache& TextCache::instance() {
    static TextCache cache;
    return cache;
}

const Bitmap& TextCache::get(uint64_t key, const std::string& text, int pixelSize, bool bold) {
    Entry& e = entries_[key];
    e.lastUsed = frame_;
    if (e.bitmap.id != 0 && e.text == text && e.pixelSize == pixelSize && e.bold == bold) return e.bitmap;
    const uint64_t id = e.bitmap.id ? e.bitmap.id : (nextId_++ | (1ull << 62));
    // Id and version are worked out before render() replaces the whole bitmap, then put back, so a
    // redrawn label keeps its id with a higher version.
    const uint64_t version = e.bitmap.version + 1;
    e.text = text;
    e.pixelSize = pixelSize;
    e.bold = bold;
    e.bitmap = FontLibrary::instance().render(text, pixelSize, bold);
    e.bitmap.id = id;
    e.bitmap.version = version;
    ++renders_;
    return e.bitmap;
}

void TextCache::endFrame(uint64_t frames) {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // With 300 frames, an entry goes at the 301st endFrame() after its last get().
        if (frame_ - it->second.lastUsed > frames) it = entries_.erase(it);
        else ++it;
    }
}

}  // namespace tv
