#pragma once
// On a full-screen black image: fades the scene in from black at its start, then removes itself.
#include "platform/scene/component_decl.h"
#include "platform/ui/image.h"

namespace tv {

class blackout_display : public Component {
public:
    Ref<Image> _guiTexture;
    float globaltime = 0;

    void start() override;
    void update() override;
    static void describe(ComponentSchema<blackout_display>& s);
};

}  // namespace tv
