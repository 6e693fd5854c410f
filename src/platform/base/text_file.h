#pragma once
// The one way the game reads a whole file written by people (settings, scripts, scenes): only
// regular files of a sane size, so that a pipe, a device or a huge file given by mistake is
// refused with a message instead of hanging the game or filling its memory.
#include <cstddef>
#include <filesystem>
#include <string>

namespace tv {

/// Largest file readTextFile takes. Scenes, the biggest of these files, are well under 1 MiB.
constexpr size_t kMaxTextFileBytes = size_t(16) << 20;

/// False and `error` set ("no such file", "is a folder, not a file", "is not a regular file",
/// "is larger than 16 MiB", "cannot be read: ...") when the file cannot be used.
bool readTextFile(const std::filesystem::path& file, std::string& text, std::string& error,
                  size_t maxBytes = kMaxTextFileBytes);

}  // namespace tv
