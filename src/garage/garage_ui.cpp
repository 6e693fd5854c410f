/*
 * Null-tolerant setters for the garage's widgets, plus sound playback and number formatting, so
 * that callers can pass scene references without testing them first.
 */
#include "garage/garage_ui.h"

#include <cstdio>

#include "platform/audio/audio_source.h"
#include "platform/base/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace tv {

void show(GameObject* object, bool shown) {
    if (object) object->setActive(shown);
}

void setLabel(Text* label, std::string text) {
    if (label) label->text = std::move(text);
}

void setLabelColor(Text* label, const Color& color) {
    if (label) label->color = color;
}

void setImageColor(Image* image, const Color& color) {
    if (image) image->color = color;
}

// Switches the whole object that carries the image, so its children go with it.
void showImage(Image* image, bool shown) {
    if (image) image->gameObject().setActive(shown);
}

void playClip(GameObject& object, const std::string& clip) {
    auto* source = object.getComponent<AudioSource>();
    // A missing source is logged and the call returns, so the button's remaining work still runs.
    if (!source) {
        object.scene().log().error("'" + object.path() + "' has no AudioSource to play '" + clip + "'");
        return;
    }
    source->clip = clip;
    source->play();
}

std::string oneDecimal(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value));
    return buffer;
}

Color grey(float level) { return {level, level, level, 1}; }

void markChoice(Text* label, bool chosen) {
    if (!label) return;
    label->color = chosen ? grey(1) : grey(0.85f);
    GameObject* button = label->gameObject().parent();
    if (!button) return;
    // The mark is found by name: a button "low" lights its child "low_chosen". Renaming the button
    // without its child loses the mark silently.
    const std::string mark = button->name() + "_chosen";
    for (GameObject* child : button->children()) {
        if (child->name() == mark) child->setActive(chosen);
    }
}

}  // namespace tv
