#pragma once
// A slider between minValue and maxValue; a change calls `onValueChanged` with the new value.
#include "platform/scene/component_decl.h"

namespace tv {

class Slider : public Component {
public:
    float value = 0;
    float minValue = 0;
    float maxValue = 1;
    Binding onValueChanged;

    /// Clamps, and calls onValueChanged only when the value changes.
    void setValue(float v);
    /// Sets the value without calling onValueChanged (loading settings).
    void setValueWithoutNotify(float v);

    /// Chosen by the menu keys (drawn with a ring); Left and Right then move it.
    bool isFocused() const { return focused_; }
    void setFocused(bool on) { focused_ = on; }

    static void describe(ComponentSchema<Slider>& s);

private:
    bool focused_ = false;
};

}  // namespace tv
