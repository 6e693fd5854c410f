#pragma once
// A minimal PNG encoder: 8-bit RGBA, no filtering, stored (uncompressed) deflate blocks. Big
// files, but no compression library is needed and any viewer opens them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tv {

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t adler32(const uint8_t* data, size_t size);

/// PNG bytes of an image; `rgba` rows run top to bottom unless `bottomUp`.
std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba, bool bottomUp = false);
/// Writes the file (making its folder); false and a message when that fails.
bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba,
              bool bottomUp, std::string* error);

}  // namespace tv
