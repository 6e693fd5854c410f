/*
 * Decodes a PNG held in memory so that tests can compare its pixels with those that were encoded.
 * It walks the chunks and checks their CRCs, joins the IDAT data, unwraps the stored blocks, then
 * checks the Adler-32 and drops the filter byte of each row. The first failed check returns at
 * once with a message in error, so callers test that before they use the size or pixels.
 */
#pragma once
// Reads back the PNGs our encoder writes (RGBA, stored deflate blocks only).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/png_writer.h"

namespace tvtest {

struct PngImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  ///< Rows top to bottom.
    std::string error;
};

inline uint32_t be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }

inline PngImage decodeStoredPng(const std::vector<uint8_t>& f) {
    PngImage img;
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (f.size() < 8 || !std::equal(sig, sig + 8, f.begin())) return img.error = "no PNG signature", img;
    std::vector<uint8_t> z;
    // A chunk is length, type, data and CRC, 12 bytes besides the data, which therefore starts at
    // p + 8. The CRC covers the type too, hence len + 4 below.
    for (size_t p = 8; p + 12 <= f.size();) {
        const uint32_t len = be32(&f[p]);
        if (p + 12 + len > f.size()) return img.error = "chunk runs past the end", img;
        const std::string type(reinterpret_cast<const char*>(&f[p + 4]), 4);
        if (tv::crc32(&f[p + 4], len + 4) != be32(&f[p + 8 + len])) return img.error = "bad CRC in " + type, img;
        if (type == "IHDR") {
            img.width = static_cast<int>(be32(&f[p + 8]));
            img.height = static_cast<int>(be32(&f[p + 12]));
        } else if (type == "IDAT") {
            z.insert(z.end(), f.begin() + static_cast<long>(p + 8), f.begin() + static_cast<long>(p + 8 + len));
        }
        p += 12 + len;
    }
    std::vector<uint8_t> raw;
    // The two-byte zlib header comes before the first block.
    size_t q = 2;
    for (bool last = false; !last;) {
        if (q + 5 > z.size()) return img.error = "deflate stream cut short", img;
        last = z[q] & 1;
        // Bit 0 was the last-block flag; the next two bits are the type, 0 for stored, and the
        // rest is padding.
        if ((z[q] >> 1) != 0) return img.error = "not a stored block", img;
        const size_t n = z[q + 1] | (z[q + 2] << 8);
        if (static_cast<size_t>((z[q + 3] | (z[q + 4] << 8)) ^ 0xFFFF) != n) return img.error = "bad stored block length", img;
        raw.insert(raw.end(), z.begin() + static_cast<long>(q + 5), z.begin() + static_cast<long>(q + 5 + n));
        q += 5 + n;
    }
    if (q + 4 > z.size() || be32(&z[q]) != tv::adler32(raw.data(), raw.size())) return img.error = "bad Adler-32", img;
    // One filter byte and four bytes a pixel: 801 for a width of 200.
    const size_t row = static_cast<size_t>(img.width) * 4 + 1;
    if (raw.size() != row * static_cast<size_t>(img.height)) return img.error = "wrong amount of pixel data", img;
    for (int y = 0; y < img.height; ++y) {
        const uint8_t* r = &raw[static_cast<size_t>(y) * row];
        if (r[0] != 0) return img.error = "unexpected row filter", img;
        img.rgba.insert(img.rgba.end(), r + 1, r + row);
    }
    return img;
}

}  // namespace tvtest
