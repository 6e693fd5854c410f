#pragma once
// Puts two pedestrians face to face and lets them talk for one shared time, then removes itself.
#include <vector>

#include "platform/scene/component_decl.h"

namespace tv {

class AICharacters_talk : public Component {
public:
    std::vector<Template> humansTemplates;
    Ref<GameObject> AI_1_point;
    Ref<GameObject> AI_2_point;
    Ref<GameObject> AI_human_1;
    Ref<GameObject> AI_human_2;
    float talk_timer_random = 0;

    void start() override;
    static void describe(ComponentSchema<AICharacters_talk>& s);

private:
    GameObject* spawnAt(const GameObject* point);
};

}  // namespace tv
