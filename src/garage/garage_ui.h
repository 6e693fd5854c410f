#pragma once
// Small helpers the garage uses on its editor-set widgets. A reference the scene left empty is
// skipped, so a missing widget costs its picture, never the game.
#include <string>
#include <string_view>

#include "platform/base/math.h"

namespace tv {

class GameObject;
class Text;
class Image;

void show(GameObject* object, bool shown);
void setLabel(Text* label, std::string text);
void setLabelColor(Text* label, const Color& color);
void setImageColor(Image* image, const Color& color);
void showImage(Image* image, bool shown);
/// Sets the clip on the object's audio source, then plays it.
void playClip(GameObject& object, const std::string& clip);
/// "7.0", "10.0": one digit after the point.
std::string oneDecimal(float value);
Color grey(float level);
/// Marks the option whose button holds `label` as chosen or not: the chosen one lights its mark,
/// the button's child `<button>_chosen`, and both keep bright labels, so neither looks disabled.
void markChoice(Text* label, bool chosen);

}  // namespace tv
