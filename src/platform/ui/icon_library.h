#pragma once
// Interface icons drawn by code (no art files): white shapes with soft edges, tinted by the
// image's colour when drawn.
#include <map>
#include <string>
#include <vector>

#include "platform/ui/ui_draw_list.h"

namespace tv {

class IconLibrary {
public:
    static IconLibrary& instance();
    /// The icon of that name, or null for an unknown name.
    const Bitmap* find(const std::string& name);
    static std::vector<std::string> names();
    static constexpr int kSize = 96;  ///< Pixels per side.

private:
    std::map<std::string, Bitmap> icons_;
};

}  // namespace tv
