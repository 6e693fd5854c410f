#pragma once
// A trigger volume that raises one of the first prompts of a new game, once per saved game.
#include "platform/scene/component.h"
#include "platform/scene/component_decl.h"

namespace tv {

class Prompts_trigger_controller : public Component {
public:
    /// The trigger's kind: 1 queues the start prompt (0), 2 raises the near-the-car prompt (1).
    int prompt_nomber = 1;

    void start() override;
    void onTriggerStay(Collider& other) override;
    static void describe(ComponentSchema<Prompts_trigger_controller>& s);

private:
    /// The stored key of this kind, or null for another kind.
    const char* key() const;
};

}  // namespace tv
