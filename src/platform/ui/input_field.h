#pragma once
// A one-line text entry (UTF-8). `characterLimit` counts characters, not bytes. The caret
// counts characters too, so Cyrillic (two bytes a letter) edits like Latin.
#include <string>

#include "platform/scene/component_decl.h"

namespace tv {

class InputField : public Component {
public:
    std::string text;
    int characterLimit = 0;  ///< 0 means no limit.
    Binding onValueChanged;
    Binding onEndEdit;
    /// Enter pressed while typing (the text is confirmed); the field stops taking keys.
    Binding onSubmit;
    /// Takes the keyboard as soon as it shows, so the player can type straight away.
    bool focusOnShow = false;
    std::string placeholder;
    int fontSize = 32;  ///< Reference pixels. [Limit: > 0]
    Color textColor{0.1f, 0.1f, 0.12f, 1};

    /// Replaces the text, cut to the limit on a character boundary; calls onValueChanged.
    void setText(const std::string& t);
    void endEdit();
    void submit();

    // Editing as the keyboard does it; each calls onValueChanged when the text changes.
    /// Inserts at the caret what still fits under the limit; invalid bytes are dropped.
    void insertText(const std::string& utf8);
    void backspace();
    void deleteForward();
    void moveCaret(int characters);
    void caretToStart() { caret_ = 0; }
    void caretToEnd();
    int caret() const { return caret_; }
    bool focused() const { return focused_; }
    void setFocused(bool f);

    static void describe(ComponentSchema<InputField>& s);

private:
    void changed(std::string next);
    int caret_ = 0;
    bool focused_ = false;
};

/// Number of UTF-8 characters in `s` (invalid bytes count as one each).
size_t utf8Length(const std::string& s);
/// The first `n` UTF-8 characters of `s`.
std::string utf8Prefix(const std::string& s, size_t n);
/// Byte offset of character `n` (clamped to the end).
size_t utf8Offset(const std::string& s, size_t n);
/// `s` with malformed sequences removed.
std::string utf8Sanitize(const std::string& s);

}  // namespace tv
