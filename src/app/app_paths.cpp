#include "app/app_paths.h"

#include <cstdlib>

namespace tv {

namespace {
bool hasSettings(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::exists(dir / "settings.json", ec);
}
}  // namespace

std::filesystem::path assetsDir() {
    if (const char* env = std::getenv("TORVIK_ASSETS"); env && *env) return env;
    // An installed copy finds its assets beside it (bin/../share/torvik/assets), wherever the
    // prefix was chosen at install time.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path beside = exe.parent_path().parent_path() / "share" / "torvik" / "assets";
        if (hasSettings(beside)) return beside;
    }
#ifdef TORVIK_INSTALL_ASSETS
    if (hasSettings(TORVIK_INSTALL_ASSETS)) return TORVIK_INSTALL_ASSETS;
#endif
    return TORVIK_SOURCE_ASSETS;
}

}  // namespace tv
