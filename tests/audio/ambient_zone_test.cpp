// The ground's footstep sound comes from the ambient zones of the walker's own scene, and a
// scene that ends takes its zones out of the lookup (a second city loaded in the same process
// walked on the zones of the first one, freed, and crashed).
#include <gtest/gtest.h>

#include "platform/audio/ambient_zone.h"
#include "platform/scene/scene.h"
#include "support/engine_services.h"

using namespace tv;

namespace {

struct AmbientZones : ::testing::Test, tvtest::EngineServices {
    static AmbientZone& zone(Scene& s, const char* footstep) {
        auto* z = s.createObject("zone")->addComponent<AmbientZone>();
        z->footstep = footstep;
        return *z;
    }
};

}  // namespace

TEST_F(AmbientZones, FootstepsComeFromTheWalkersSceneAndAnEndedSceneLeavesNone) {
    const Vec3 inside(0, 0, 0);
    {
        std::unique_ptr<Engine> first = makeEngine();
        Scene& a = first->loadEmptyScene("a");
        zone(a, "footstep_grass");
        first->frame(0.02f);
        EXPECT_EQ(AmbientZone::footstepAt(a, inside), "footstep_grass");
    }
    std::unique_ptr<Engine> second = makeEngine();
    Scene& b = second->loadEmptyScene("b");
    // The first scene's zone is gone with it: reading it here would be reading freed memory.
    EXPECT_EQ(AmbientZone::footstepAt(b, inside), "");
    zone(b, "step_sand");
    Scene& c = second->loadEmptyScene("c");
    EXPECT_EQ(AmbientZone::footstepAt(c, inside), "") << "the zone left with its scene";
}
