#pragma once
// The navigation mesh's cache file: the tiles of the last build with the key of its inputs and a
// checksum. A file from other inputs or one that fails a check is not used; the caller builds.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tv {

enum class NavCacheRead { Hit, Missing, OtherInputs, Damaged };

/// Reads the blob stored for `key`; `why` says what was wrong when it is not a hit.
NavCacheRead readNavCache(const std::filesystem::path& file, uint64_t key, std::vector<uint8_t>& blob, std::string& why);
/// Writes the file whole (a new file renamed over the old), so a crash leaves one or the other.
bool writeNavCache(const std::filesystem::path& file, uint64_t key, const std::vector<uint8_t>& blob, std::string& error);

}  // namespace tv
