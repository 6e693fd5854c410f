#pragma once
// One of the secret packs hidden in the city. Each is taken once per saved game; the first, the
// half and the whole collection raise a prompt, the half and the whole pay a bonus, and the
// whole collection unlocks the nitro.
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/component_decl.h"

namespace tv {

class secretpack : public Component {
public:
    /// Money added at the half and at the whole collection.
    static constexpr int kMilestoneBonus = 3000;
    /// Turning speed of a pack waiting to be found. [degrees per second]
    static constexpr float kTurnSpeed = 50;

    /// The pack's own number; it forms its stored key.
    int pack_nomber = 0;
    Template ring_sound_destroy;
    float rotate_y = 0;

    /// The presence key of pack `n`.
    static std::string takenKey(int n);

    void start() override;
    void update() override;
    /// Any body entering takes the pack.
    void onTriggerEnter(Collider& other) override;
    void take();

    static void describe(ComponentSchema<secretpack>& s);
};

}  // namespace tv
