/*
 * Edits a line of UTF-8 text by character while storing it as bytes. The helpers read a sequence
 * length from each lead byte and build character counts and byte offsets from it. Text edits
 * prepare a new string and hand it to changed(), which stores it and raises onValueChanged only
 * when it differs. The caret is a character index, turned into a byte offset just before bytes are
 * inserted or erased.
 */
#include "platform/ui/input_field.h"

#include "platform/scene/component_schema.h"

#include <algorithm>

namespace tv {

namespace {
// Stray continuation bytes and invalid lead bytes count as 1, so the loops that step by this
// result always advance.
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

std::string utf8Prefix(const std::string& s, size_t n) { return s.substr(0, utf8Offset(s, n)); }

size_t utf8Offset(const std::string& s, size_t n) {
    size_t i = 0;
    for (size_t k = 0; k < n && i < s.size(); ++k) i += charBytes(static_cast<unsigned char>(s[i]));
    // A sequence cut short at the end can step past the last byte, so the offset is capped to stay
    // valid for substr and insert.
    return std::min(i, s.size());
}

std::string utf8Sanitize(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = charBytes(c);
        bool ok = !(c >= 0x80 && n == 1) && i + n <= s.size();
        for (size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (ok) out.append(s, i, n);
        // After a bad sequence only one byte is skipped, so a good character right behind it is
        // kept.
        i += ok ? n : 1;
    }
    return out;
}

void InputField::changed(std::string next) {
    if (next == text) return;
    text = std::move(next);
    onValueChanged.invoke(OpArg{text});
}

void InputField::setText(const std::string& t) {
    changed(characterLimit > 0 ? utf8Prefix(t, static_cast<size_t>(characterLimit)) : t);
    caret_ = std::min(caret_, static_cast<int>(utf8Length(text)));
}

void InputField::endEdit() { onEndEdit.invoke(OpArg{text}); }

void InputField::submit() { onSubmit.invoke(OpArg{text}); }

void InputField::insertText(const std::string& utf8) {
    std::string add = utf8Sanitize(utf8);
    // Control characters come as key presses, never as text.
    add.erase(std::remove_if(add.begin(), add.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
              add.end());
    const size_t have = utf8Length(text);
    caret_ = std::clamp(caret_, 0, static_cast<int>(have));
    size_t n = utf8Length(add);
    // The inner min stops the unsigned subtraction from wrapping when the text is already over the
    // limit: with limit 5, 3 characters leave room for 2, and 7 leave room for 0.
    if (characterLimit > 0) n = std::min(n, static_cast<size_t>(characterLimit) - std::min(have, static_cast<size_t>(characterLimit)));
    if (n == 0) return;
    add = utf8Prefix(add, n);
    std::string next = text;
    next.insert(utf8Offset(text, static_cast<size_t>(caret_)), add);
    // The caret moves before changed(), so a handler that reads it sees the position after the
    // insertion.
    caret_ += static_cast<int>(n);
    changed(std::move(next));
}

void InputField::backspace() {
    if (caret_ <= 0) return;
    // Both offsets fall on character boundaries: in two Cyrillic letters with the caret at 2,
    // bytes 2 to 4 go.
    const size_t from = utf8Offset(text, static_cast<size_t>(caret_ - 1));
    const size_t to = utf8Offset(text, static_cast<size_t>(caret_));
    --caret_;
    std::string next = text;
    next.erase(from, to - from);
    changed(std::move(next));
}

void InputField::deleteForward() {
    const int len = static_cast<int>(utf8Length(text));
    if (caret_ >= len) return;
    const size_t from = utf8Offset(text, static_cast<size_t>(caret_));
    const size_t to = utf8Offset(text, static_cast<size_t>(caret_ + 1));
    std::string next = text;
    next.erase(from, to - from);
    changed(std::move(next));
}

void InputField::moveCaret(int characters) {
    caret_ = std::clamp(caret_ + characters, 0, static_cast<int>(utf8Length(text)));
}

void InputField::caretToEnd() { caret_ = static_cast<int>(utf8Length(text)); }

// Only a real change of focus acts, so onEndEdit is raised once per loss of focus.
void InputField::setFocused(bool f) {
    if (focused_ == f) return;
    focused_ = f;
    if (f) caretToEnd();
    else endEdit();
}

void InputField::describe(ComponentSchema<InputField>& s) {
    s.field("text", &InputField::text)
        .field("characterLimit", &InputField::characterLimit).atLeast(0)
        .field("onValueChanged", &InputField::onValueChanged)
        .field("onEndEdit", &InputField::onEndEdit)
        .field("onSubmit", &InputField::onSubmit)
        .field("focusOnShow", &InputField::focusOnShow)
        .field("placeholder", &InputField::placeholder)
        .field("fontSize", &InputField::fontSize).above(0)
        .field("textColor", &InputField::textColor)
        .op("SetText", &InputField::setText)
        .op("EndEdit", &InputField::endEdit);
}

TV_REGISTER_COMPONENT(InputField)

}  // namespace tv
