#pragma once
// Removes its object a fixed time after its first frame (dust, debris, a sound that played).
#include "platform/scene/component_decl.h"

namespace tv {

class DestroyTimeObject : public Component {
public:
    float destroy_time = 10;  ///< Seconds the object lives. [Limit: >= 0]

    void start() override;
    void Destroystart();
    static void describe(ComponentSchema<DestroyTimeObject>& s);
};

}  // namespace tv
