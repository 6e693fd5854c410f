#pragma once
// A one-line text entry (UTF-8). `characterLimit` counts characters, not bytes.
#include <string>

#include "platform/scene/component_registry.h"

namespace tv {

class InputField : public Component {
public:
    std::string text;
    int characterLimit = 0;  ///< 0 means no limit.
    Binding onValueChanged;
    Binding onEndEdit;

    /// Replaces the text, cut to the limit on a character boundary; calls onValueChanged.
    void setText(const std::string& t);
    void endEdit();

    static void describe(ComponentSchema<InputField>& s);
};

/// Number of UTF-8 characters in `s` (invalid bytes count as one each).
size_t utf8Length(const std::string& s);
/// The first `n` UTF-8 characters of `s`.
std::string utf8Prefix(const std::string& s, size_t n);

}  // namespace tv
