#include "app/app_paths.h"

#include <cstdlib>

namespace tv {

std::filesystem::path assetsDir() {
    if (const char* env = std::getenv("TORVIK_ASSETS"); env && *env) return env;
    std::error_code ec;
#ifdef TORVIK_INSTALL_ASSETS
    if (std::filesystem::exists(std::filesystem::path(TORVIK_INSTALL_ASSETS) / "settings.json", ec))
        return TORVIK_INSTALL_ASSETS;
#endif
    return TORVIK_SOURCE_ASSETS;
}

}  // namespace tv
