#include "platform/ui/image.h"

namespace tv {

void Image::describe(ComponentSchema<Image>& s) {
    s.field("color", &Image::color).field("icon", &Image::icon).field("fillAmount", &Image::fillAmount);
}

TV_REGISTER_COMPONENT(Image)

}  // namespace tv
