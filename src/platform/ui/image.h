#pragma once
// A coloured interface image; `icon` names an icon drawn by code (empty draws a plain panel),
// and `cameraPicture` shows what a render-to-texture camera sees (the minimap).
#include <string>

#include "platform/scene/component_decl.h"

namespace tv {

class Image : public Component {
public:
    Color color{1, 1, 1, 1};
    std::string icon;
    /// Part of the image drawn, 0..1, from the left (bars, fades).
    float fillAmount = 1;
    float cornerRadius = 0;  ///< Reference pixels; rounds the corners of plain panels. [Limit: >= 0]
    Ref<GameObject> cameraPicture;

    static void describe(ComponentSchema<Image>& s);
};

}  // namespace tv
