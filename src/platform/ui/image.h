#pragma once
// A coloured interface image; `icon` names an icon drawn by code (empty draws a plain panel).
#include <string>

#include "platform/scene/component_registry.h"

namespace tv {

class Image : public Component {
public:
    Color color{1, 1, 1, 1};
    std::string icon;
    /// Part of the image drawn, 0..1 (bars, fades).
    float fillAmount = 1;

    static void describe(ComponentSchema<Image>& s);
};

}  // namespace tv
