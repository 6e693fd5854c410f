#include "platform/ui/input_field.h"

namespace tv {

namespace {
size_t charBytes(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xE) return 3;
    if ((c >> 3) == 0x1E) return 4;
    return 1;
}
}  // namespace

size_t utf8Length(const std::string& s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++n) i += charBytes(static_cast<unsigned char>(s[i]));
    return n;
}

std::string utf8Prefix(const std::string& s, size_t n) {
    size_t i = 0;
    for (size_t k = 0; k < n && i < s.size(); ++k) i += charBytes(static_cast<unsigned char>(s[i]));
    return s.substr(0, std::min(i, s.size()));
}

void InputField::setText(const std::string& t) {
    std::string next = characterLimit > 0 ? utf8Prefix(t, static_cast<size_t>(characterLimit)) : t;
    if (next == text) return;
    text = std::move(next);
    onValueChanged.invoke(OpArg{text});
}

void InputField::endEdit() { onEndEdit.invoke(OpArg{text}); }

void InputField::describe(ComponentSchema<InputField>& s) {
    s.field("text", &InputField::text)
        .field("characterLimit", &InputField::characterLimit)
        .field("onValueChanged", &InputField::onValueChanged)
        .field("onEndEdit", &InputField::onEndEdit)
        .op("SetText", &InputField::setText)
        .op("EndEdit", &InputField::endEdit);
}

TV_REGISTER_COMPONENT(InputField)

}  // namespace tv
