/*
 * Tests the PNG encoder through its checksums, a round trip through the test decoder, and the
 * failures it reports for bad input or an unwritable path.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "png_reader.h"
#include "support/test_support.h"

using namespace tv;

TEST(PngWriter, ChecksumsMatchKnownValues) {
    const char* iend = "IEND";
    // An IEND chunk has no data, so its CRC comes from the type alone.
    EXPECT_EQ(crc32(reinterpret_cast<const uint8_t*>(iend), 4), 0xAE426082u);
    const char* wiki = "Wikipedia";
    EXPECT_EQ(adler32(reinterpret_cast<const uint8_t*>(wiki), std::strlen(wiki)), 0x11E60398u);
}

TEST(PngWriter, RoundTripsAcrossSeveralStoredBlocksAndFlipsBottomUpRows) {
    // 200 x 100 RGBA is 80 100 bytes of rows: two stored blocks.
    const int w = 200, h = 100;
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
    // One row down, 800 bytes on, the value grows by 5601, which is 225 modulo 256. That is odd,
    // so none of the 100 rows repeats another and a misplaced row shows.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7 + i / 800);
    for (bool bottomUp : {false, true}) {
        tvtest::PngImage img = tvtest::decodeStoredPng(encodePng(w, h, px, bottomUp));
        ASSERT_EQ(img.error, "");
        ASSERT_EQ(img.width, w);
        ASSERT_EQ(img.height, h);
        const size_t row = static_cast<size_t>(w) * 4;
        for (int y : {0, 37, h - 1}) {
            // With bottomUp, decoded row 0 must equal source row 99, and row 37 source row 62.
            const size_t src = static_cast<size_t>(bottomUp ? h - 1 - y : y) * row;
            EXPECT_TRUE(std::equal(px.begin() + static_cast<long>(src), px.begin() + static_cast<long>(src + row),
                                   img.rgba.begin() + static_cast<long>(static_cast<size_t>(y) * row)))
                << "row " << y << (bottomUp ? " bottom-up" : "");
        }
    }
}

TEST(PngWriter, RefusesMissingPixelsAndUnwritableFiles) {
    std::string error;
    // A 4 x 4 picture needs 64 bytes, not 10.
    EXPECT_FALSE(writePng("/tmp/x.png", 4, 4, std::vector<uint8_t>(10), false, &error));
    EXPECT_NE(error, "");
    tvtest::TempDir dir;
    // A regular file used as a directory makes the path impossible to open, whatever the user's
    // permissions.
    tvtest::writeFile(dir / "file", "x");
    EXPECT_FALSE(writePng(dir / "file" / "shot.png", 1, 1, std::vector<uint8_t>(4), false, &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
}
