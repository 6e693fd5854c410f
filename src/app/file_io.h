#pragma once
// Whole-file reads and atomic writes with messages fit to show the player.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/text_file.h"  // readTextFile

namespace tv {

/// Writes a temporary file next to `file` and renames it over `file`, so a reader sees the old
/// content or the new one and never a half-written file. The new file gets `mode`.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view text, std::string& error,
                         std::filesystem::perms mode = std::filesystem::perms(0644));

}  // namespace tv
