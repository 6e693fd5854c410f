#pragma once
#include <filesystem>

namespace tv {

/// The assets folder: $TORVIK_ASSETS, else the installed one, else the source tree's.
std::filesystem::path assetsDir();

}  // namespace tv
