/*
 * Builds a PNG in memory and writes it to disk. encodePng() lays the rows out with their filter
 * bytes, wraps them in a zlib stream of stored blocks, and frames header, data and end as chunks.
 * Two checksums are involved: Adler-32 covers the raw rows inside the stream, CRC-32 covers each
 * chunk. writePng() checks the picture's size before it encodes.
 */
#include "platform/window/png_writer.h"

#include <array>
#include <fstream>

namespace tv {

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Inverting on entry and on return cancels out between calls, so passing an earlier result as
    // crc continues it over the next piece of data.
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t adler32(const uint8_t* data, size_t size) {
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < size; ++i) {
        // Reducing at each byte keeps both sums below 65521, so b fits the upper 16 bits. The
        // single byte 97 gives a = b = 98, that is 0x00620062; no data gives 1.
        a = (a + data[i]) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

namespace {
// Most significant byte first, as PNG and the zlib checksum need it.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& body) {
    put32(out, static_cast<uint32_t>(body.size()));
    // The length counts the body alone, while the CRC covers the type and the body, so its start
    // is marked after the length.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}
}  // namespace

// The caller must supply at least width * height * 4 bytes; the size is not checked here.
std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba, bool bottomUp) {
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    std::vector<uint8_t> raw;
    // Each row is one filter byte and four bytes a pixel: a 2 x 2 image takes 18.
    raw.reserve((w * 4 + 1) * h);
    for (size_t y = 0; y < h; ++y) {
        const size_t row = bottomUp ? h - 1 - y : y;
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), rgba.begin() + static_cast<ptrdiff_t>(row * w * 4),
                   rgba.begin() + static_cast<ptrdiff_t>((row + 1) * w * 4));
    }
    std::vector<uint8_t> z = {0x78, 0x01};  // deflate, 32K window, no preset dictionary
    // A stored block's length has 16 bits, hence the limit. 70000 raw bytes become blocks of 65535
    // and 4465, and only the second carries the final flag. The test for off == 0 lets empty data
    // still produce one final block.
    for (size_t off = 0; off < raw.size() || off == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - off);
        const bool last = off + n >= raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n & 0xFF));
        z.push_back(static_cast<uint8_t>(n >> 8));
        // The format repeats the length with its bits inverted, low byte first like the length
        // itself.
        z.push_back(static_cast<uint8_t>(~n & 0xFF));
        z.push_back(static_cast<uint8_t>((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<ptrdiff_t>(off), raw.begin() + static_cast<ptrdiff_t>(off + n));
        off += n;
        if (last) break;
    }
    put32(z, adler32(raw.data(), raw.size()));

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, static_cast<uint32_t>(width));
    put32(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba, bool bottomUp,
              std::string* error) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        if (error) *error = "no picture to write";
        return false;
    }
    std::error_code ec;
    // An error here is not reported by itself: if the folder is still absent, opening the file
    // fails and gives the message below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const std::vector<uint8_t> png = encodePng(width, height, rgba, bottomUp);
    std::ofstream f(file, std::ios::binary);
    if (f) f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!f) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace tv
