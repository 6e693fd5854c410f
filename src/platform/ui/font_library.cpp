/*
 * Opens one DejaVu font per pixel size and weight on first use, keeps it open until the program
 * ends, and uses it to measure and rasterise text. measure() and render() both get their font from
 * font(), which starts SDL_ttf on its first call. Both also cut the text with splitLines(), so the
 * size from one fits the bitmap of the other.
 */
#include "platform/ui/font_library.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include <SDL_ttf.h>

namespace tv {

// The null at the end of each list stops the search loop in font().
const char* const FontLibrary::kRegularPaths[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                                  "/usr/share/fonts/TTF/DejaVuSans.ttf", nullptr};
// The regular face stands last, so bold text is still drawn where no bold file opens.
const char* const FontLibrary::kBoldPaths[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                               "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
                                               "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", nullptr};

FontLibrary& FontLibrary::instance() {
    static FontLibrary lib;
    return lib;
}

// Fonts must be closed before TTF_Quit; sizes that failed to open are stored as null and skipped.
FontLibrary::~FontLibrary() {
    for (auto& [key, f] : fonts_) {
        if (f) TTF_CloseFont(f);
    }
    if (initOk_) TTF_Quit();
}

bool FontLibrary::available() { return font(16, false) != nullptr; }

TTF_Font* FontLibrary::font(int px, bool bold) {
    if (!initTried_) {
        initTried_ = true;
        initOk_ = TTF_Init() == 0;
        if (!initOk_) std::fprintf(stderr, "torvik: text disabled, SDL_ttf failed: %s\n", TTF_GetError());
    }
    if (!initOk_) return nullptr;
    // Clamped before the key is made, so sizes 2 and 4 share one entry.
    px = std::clamp(px, 4, 512);
    auto key = std::make_pair(px, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = nullptr;
    for (const char* const* p = bold ? kBoldPaths : kRegularPaths; *p && !f; ++p) f = TTF_OpenFont(*p, px);
    if (!f && !reportedMissing_) {
        reportedMissing_ = true;
        std::fprintf(stderr, "torvik: no DejaVu font found (install fonts-dejavu-core); labels stay empty\n");
    }
    // A failed open is stored as null too, so later calls for that size do not search the disk
    // again.
    fonts_[key] = f;
    return f;
}

namespace {
std::vector<std::string> splitLines(const std::string& s) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(s);
    while (std::getline(in, line)) lines.push_back(line);
    // getline drops an empty last line: "a\n" yields only "a", and this adds the second, empty
    // one.
    if (!s.empty() && s.back() == '\n') lines.emplace_back();
    if (lines.empty()) lines.emplace_back();
    return lines;
}
}  // namespace

Vec2 FontLibrary::measure(const std::string& text, int px, bool bold) {
    TTF_Font* f = font(px, bold);
    if (!f || text.empty()) return Vec2(0);
    const auto lines = splitLines(text);
    int w = 0;
    for (const std::string& l : lines) {
        int lw = 0, lh = 0;
        // Empty lines add nothing to the width but still count in the height below.
        if (!l.empty() && TTF_SizeUTF8(f, l.c_str(), &lw, &lh) == 0) w = std::max(w, lw);
    }
    return {static_cast<float>(w), static_cast<float>(TTF_FontLineSkip(f) * static_cast<int>(lines.size()))};
}

Bitmap FontLibrary::render(const std::string& text, int px, bool bold) {
    Bitmap out;
    TTF_Font* f = font(px, bold);
    if (!f || text.empty()) return out;
    const auto lines = splitLines(text);
    const Vec2 size = measure(text, px, bold);
    // Text of line breaks alone measures 0 wide; the bitmap still gets one column.
    out.width = std::max(1, static_cast<int>(size.x));
    out.height = std::max(1, static_cast<int>(size.y));
    out.rgba.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4, 0);
    const int skip = TTF_FontLineSkip(f);
    for (size_t li = 0; li < lines.size(); ++li) {
        if (lines[li].empty()) continue;
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, lines[li].c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) continue;
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R, G, B, A
        SDL_FreeSurface(s);
        if (!conv) continue;
        SDL_LockSurface(conv);
        // Lines centre on the widest one; the painter aligns the whole block.
        const int x0 = (out.width - conv->w) / 2;
        for (int y = 0; y < conv->h; ++y) {
            const int ty = static_cast<int>(li) * skip + y;  // from the top
            if (ty >= out.height) break;
            const auto* src = static_cast<const uint8_t*>(conv->pixels) + static_cast<ptrdiff_t>(y) * conv->pitch;
            // Rows are stored bottom to top: with height 40, ty 0 lands in row 39.
            uint8_t* dst = out.rgba.data() + (static_cast<size_t>(out.height - 1 - ty) * static_cast<size_t>(out.width)) * 4;
            for (int x = 0; x < conv->w; ++x) {
                const int tx = x0 + x;
                if (tx < 0 || tx >= out.width) continue;
                uint8_t* d = dst + static_cast<size_t>(tx) * 4;
                d[0] = d[1] = d[2] = 255;
                // Surfaces of neighbouring lines may overlap when they are taller than the line
                // skip; the maximum keeps a later line from erasing an earlier one.
                d[3] = std::max(d[3], src[x * 4 + 3]);
            }
        }
        SDL_UnlockSurface(conv);
        SDL_FreeSurface(conv);
    }
    return out;
}

}  // namespace tv
