#pragma once
// Which pairs of physics objects may touch: the layer matrix plus the rules that no layer
// setting overrides (static against static, trigger against trigger, a body against itself).
#include <array>
#include <cstdint>

#include "platform/physics/physics_types.h"

namespace tv {

struct PhysicsRecord;

class CollisionFilter {
public:
    CollisionFilter();

    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;
    bool pairAllowed(const PhysicsRecord& a, const PhysicsRecord& b) const;

private:
    std::array<uint32_t, kLayerCount> layerMasks_;
};

}  // namespace tv
