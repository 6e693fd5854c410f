/*
 * Checks the bitmaps behind UI text and icons: measured sizes, pixels really covered, reuse of
 * rendered labels and line breaking. Fonts, cache and icons are shared instances, so the cache
 * test clears the cache and counts renders from a starting value. The tests that need fonts skip
 * themselves when none are installed.
 */
#include <gtest/gtest.h>

#include "platform/ui/font_library.h"
#include "platform/ui/icon_library.h"
#include "platform/ui/text_cache.h"
#include "platform/ui/ui_painter.h"

using namespace tv;

TEST(TextMeasure, GrowsWithTextSizeAndLinesAndCoversCyrillic) {
    FontLibrary& fonts = FontLibrary::instance();
    if (!fonts.available()) GTEST_SKIP() << "DejaVu fonts are missing (package fonts-dejavu-core)";
    EXPECT_EQ(fonts.measure("", 24), Vec2(0));
    const Vec2 one = fonts.measure("км/ч", 24);
    EXPECT_GT(one.x, 30);
    EXPECT_GT(one.y, 20);
    // Twice the size need not be exactly twice the width, so 15 percent of the width is allowed
    // either way.
    EXPECT_NEAR(fonts.measure("км/ч", 48).x, one.x * 2, one.x * 0.15f);
    const Vec2 two = fonts.measure("км/ч\nkm/h", 24);
    EXPECT_NEAR(two.y, one.y * 2, 1);
    EXPECT_GE(two.x, one.x);
    // Glyphs really are drawn: a Cyrillic word leaves covered pixels, not empty boxes only.
    const Bitmap b = fonts.render("Гараж", 32);
    ASSERT_GT(b.width, 0);
    size_t covered = 0;
    // Every fourth byte from index 3 is a pixel's alpha; a pixel counts as covered above 128.
    for (size_t i = 3; i < b.rgba.size(); i += 4) covered += b.rgba[i] > 128;
    EXPECT_GT(covered, 100u);
    EXPECT_LT(covered, b.rgba.size() / 4 / 2);
}

TEST(TextCache, RendersALabelAgainOnlyWhenItsTextOrSizeChanges) {
    if (!FontLibrary::instance().available()) GTEST_SKIP() << "DejaVu fonts are missing";
    TextCache& cache = TextCache::instance();
    cache.clear();
    const uint64_t start = cache.renderCount();
    const uint64_t key = 77;
    const uint64_t v1 = cache.get(key, "57 km/h", 30, false).version;
    for (int i = 0; i < 10; ++i) cache.get(key, "57 km/h", 30, false);
    EXPECT_EQ(cache.renderCount() - start, 1u);
    EXPECT_GT(cache.get(key, "58 km/h", 30, false).version, v1);
    cache.get(key, "58 km/h", 40, false);
    // Three renders in all: the first text, the changed text, the changed size. The ten repeats in
    // between added none.
    EXPECT_EQ(cache.renderCount() - start, 3u);
    for (int i = 0; i < 5; ++i) cache.endFrame(3);
    EXPECT_EQ(cache.size(), 0u) << "labels nobody draws are dropped";
}

TEST(IconLibrary, EveryIconIsAShapeNotAnEmptyOrFullSquare) {
    for (const std::string& name : IconLibrary::names()) {
        const Bitmap* b = IconLibrary::instance().find(name);
        // ASSERT rather than EXPECT, because the pointer is read just below.
        ASSERT_NE(b, nullptr) << name;
        size_t covered = 0;
        for (size_t i = 3; i < b->rgba.size(); i += 4) covered += b->rgba[i] > 128;
        const size_t all = b->rgba.size() / 4;
        // Covered pixels must lie between 5 and 95 percent: of 4096 pixels, more than 204 and
        // fewer than 3891.
        EXPECT_GT(covered, all / 20) << name;
        EXPECT_LT(covered, all * 95 / 100) << name;
    }
    EXPECT_EQ(IconLibrary::instance().find("no such icon"), nullptr);
}

TEST(TextWrap, LongTextBreaksAtSpacesIntoLinesThatFitTheWidth) {
    FontLibrary& fonts = FontLibrary::instance();
    if (!fonts.available()) GTEST_SKIP() << "DejaVu fonts are missing";
    const std::string speech = "Подожди, сейчас я отмечу их на твоей карте... Вот так, готово. Надеюсь ты подберешь себе "
                               "достойный вариант. Еще увидимся Ivan!";
    const float width = 400;
    const std::string lines = wrapLines(speech, 30, false, width);
    std::string joined = lines;
    for (char& c : joined) c = c == '\n' ? ' ' : c;
    EXPECT_EQ(joined, speech) << "only spaces turn into line breaks";
    size_t start = 0, count = 0;
    while (start <= lines.size()) {
        // find() gives npos on the last line, and min() turns that into the text's end. start then
        // becomes size + 1, which ends the loop after that line is measured too.
        const size_t end = std::min(lines.find('\n', start), lines.size());
        // Measured at the size given to wrapLines; at another size the width limit would mean
        // nothing.
        EXPECT_LE(fonts.measure(lines.substr(start, end - start), 30).x, width);
        ++count;
        start = end + 1;
    }
    EXPECT_GE(count, 3u);
    // A word longer than the width stays whole on a line of its own; short text is left alone.
    EXPECT_EQ(wrapLines("Ivan", 30, false, 5), "Ivan");
    EXPECT_EQ(wrapLines("Hello Ivan", 30, false, 1000), "Hello Ivan");
}
