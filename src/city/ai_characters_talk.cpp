/*
 * Sets up a conversation: start puts a randomly chosen human at each of two points, switches both
 * to talk mode for the same length of time and then destroys its own object. From there the
 * humans' own control component runs the talk and ends it.
 */
#include "city/ai_characters_talk.h"

#include "city/ai_character_control.h"
#include "platform/base/random.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace tv {

GameObject* AICharacters_talk::spawnAt(const GameObject* point) {
    // A missing point, an empty list or an invalid template gives null, and start carries on with
    // the other human alone.
    if (!point || humansTemplates.empty()) return nullptr;
    const Template& t = humansTemplates[random().range(0, static_cast<int>(humansTemplates.size()) - 1)];
    return t.valid() ? scene().instantiate(t, point->position(), point->rotation()) : nullptr;
}

void AICharacters_talk::start() {
    AI_human_1 = spawnAt(AI_1_point.get());
    AI_human_2 = spawnAt(AI_2_point.get());
    // Named after their spot, so every pair's talkers can be told apart in dumps and scripts.
    if (AI_human_1) AI_human_1->setName(gameObject().name() + "_AI_human_1");
    if (AI_human_2) AI_human_2->setName(gameObject().name() + "_AI_human_2");
    talk_timer_random = static_cast<float>(random().range(12, 44));
    for (GameObject* h : {AI_human_1.get(), AI_human_2.get()}) {
        if (auto* ai = h ? h->getComponent<AICharacterControl>() : nullptr) {
            // Both fields are written right after spawning because the control's start reads
            // talk_mode to halt the agent and play a talk animation.
            ai->talk_mode = true;
            ai->talk_timer = talk_timer_random;
        }
    }
    destroy(&gameObject());
}

void AICharacters_talk::describe(ComponentSchema<AICharacters_talk>& s) {
    s.field("humansTemplates", &AICharacters_talk::humansTemplates)
        .field("AI_1_point", &AICharacters_talk::AI_1_point)
        .field("AI_2_point", &AICharacters_talk::AI_2_point)
        .field("AI_human_1", &AICharacters_talk::AI_human_1)
        .field("AI_human_2", &AICharacters_talk::AI_human_2)
        .field("talk_timer_random", &AICharacters_talk::talk_timer_random);
}

TV_REGISTER_COMPONENT(AICharacters_talk)

}  // namespace tv
