/*
 * Registers Image as a scene component and describes its fields to the schema by name, with limits
 * on fillAmount and cornerRadius.
 */
#include "platform/ui/image.h"

#include "platform/scene/component_schema.h"

namespace tv {

void Image::describe(ComponentSchema<Image>& s) {
    s.field("color", &Image::color)
        .field("icon", &Image::icon)
        .field("fillAmount", &Image::fillAmount).range(0, 1)
        .field("cornerRadius", &Image::cornerRadius).atLeast(0)
        .field("cameraPicture", &Image::cameraPicture);
}

TV_REGISTER_COMPONENT(Image)

}  // namespace tv
