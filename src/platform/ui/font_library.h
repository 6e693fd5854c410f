#pragma once
// Glyphs through SDL2_ttf with the DejaVu fonts (they cover Cyrillic). Works without a display,
// so measuring text is testable headless. Missing fonts are logged once and draw nothing.
#include <map>
#include <string>

#include "platform/base/math.h"
#include "platform/ui/ui_draw_list.h"

typedef struct _TTF_Font TTF_Font;

namespace tv {

class FontLibrary {
public:
    static FontLibrary& instance();
    ~FontLibrary();

    bool available();
    /// Width and height in pixels of the text at a pixel size; lines split at '\n'.
    Vec2 measure(const std::string& utf8, int pixelSize, bool bold = false);
    /// White glyphs with coverage in alpha, rows bottom to top. Empty for empty text.
    Bitmap render(const std::string& utf8, int pixelSize, bool bold = false);
    /// Fonts searched, in order; the first that opens wins.
    static const char* const kRegularPaths[];
    static const char* const kBoldPaths[];

private:
    FontLibrary() = default;
    TTF_Font* font(int pixelSize, bool bold);
    bool initTried_ = false;
    bool initOk_ = false;
    bool reportedMissing_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

}  // namespace tv
