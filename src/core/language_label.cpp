/*
 * Copies one of two stored captions into the Text beside it on each enable and update, so a
 * language switch shows by the next update. Without a language service the English caption is
 * used.
 */
#include "core/language_label.h"

#include "platform/device/game_language.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/text.h"

namespace tv {

void LanguageLabel::refresh() {
    auto* text = gameObject().getComponent<Text>();
    if (!text) return;
    const auto* lang = scene().services().get<GameLanguage>();
    text->text = lang && lang->russian() ? ru : en;
}

void LanguageLabel::describe(ComponentSchema<LanguageLabel>& s) { s.field("ru", &LanguageLabel::ru).field("en", &LanguageLabel::en); }

TV_REGISTER_COMPONENT(LanguageLabel)

}  // namespace tv
