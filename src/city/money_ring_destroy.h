#pragma once
// The sound of a pickup, left where a coin or a pack was taken; it removes itself a second later.
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/component_decl.h"

namespace tv {

class money_ring_destroy : public Component {
public:
    /// Seconds the object lives.
    static constexpr double kLifetime = 1.0;

    /// The clip played once on the object's own audio source.
    std::string money_ring = "coin";

    void awake() override;
    void Destroystart();

    static void describe(ComponentSchema<money_ring_destroy>& s);
};

}  // namespace tv
