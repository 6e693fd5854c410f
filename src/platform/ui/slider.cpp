/*
 * Holds a number between two bounds and reports changes through onValueChanged, unless it is set
 * by the silent setter.
 */
#include "platform/ui/slider.h"

#include "platform/scene/component_schema.h"

#include <algorithm>

namespace tv {

void Slider::setValue(float v) {
    v = std::clamp(v, minValue, maxValue);
    // The comparison follows the clamp, so pushing further at either end raises no event.
    if (v == value) return;
    value = v;
    onValueChanged.invoke(OpArg{value});
}

void Slider::setValueWithoutNotify(float v) { value = std::clamp(v, minValue, maxValue); }

void Slider::describe(ComponentSchema<Slider>& s) {
    s.field("value", &Slider::value)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("onValueChanged", &Slider::onValueChanged)
        .op("SetValue", &Slider::setValue)
        .require([](const ComponentFacts& sl) -> std::string {
            // std::clamp needs the lower bound not to exceed the upper one; equal bounds are
            // allowed.
            if (sl.number("maxValue") >= sl.number("minValue")) return "";
            return "maxValue must be at least minValue: swap them";
        });
}

TV_REGISTER_COMPONENT(Slider)

}  // namespace tv
