#pragma once
// Removes its object a number of seconds after it wakes: pickup sounds and effects that are
// cloned into the world and must not pile up.
#include "platform/scene/component_decl.h"

namespace tv {

class DestroyAfter : public Component {
public:
    float seconds = 2;  ///< Game seconds. [Limit: >= 0]

    void awake() override;
    static void describe(ComponentSchema<DestroyAfter>& s);
};

}  // namespace tv
