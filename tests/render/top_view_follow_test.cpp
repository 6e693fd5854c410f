// The minimap's top view without a target follows the first enabled camera that draws to the
// screen, as cameras come, go, and are switched on and off.
#include <gtest/gtest.h>

#include <functional>

#include "platform/loop/engine.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "support/engine_services.h"

using namespace tv;

namespace {

TEST(TopViewFollow, FollowsTheFirstScreenCameraAsCamerasComeAndGo) {
    tvtest::EngineServices services;
    auto engine = services.makeEngine();
    Scene& scene = engine->loadEmptyScene("map");
    GameObject* map = scene.createObject("Map");
    map->addComponent<Camera>()->renderToTexture = true;
    map->addComponent<TopViewFollow>()->height = 100;
    auto camera = [&](const char* name, float x) {
        GameObject* o = scene.createObject(name);
        o->setLocalPosition({x, 2, x});
        return o->addComponent<Camera>();
    };
    // Made after the map, in this order.
    Camera* first = camera("First", 10);
    Camera* second = camera("Second", 20);
    struct Step {
        const char* what;
        std::function<void()> change;
        float expectedX;
    };
    const Step steps[] = {
        {"the first made", [] {}, 10},
        {"the first switched off", [&] { first->setEnabled(false); }, 20},
        {"its object inactive", [&] { first->setEnabled(true), first->gameObject().setActive(false); }, 20},
        {"back on", [&] { first->gameObject().setActive(true); }, 10},
        {"the first removed", [&] { scene.destroy(&first->gameObject()); }, 20},
        {"the second removed, a third made", [&] {
             scene.destroy(second);
             camera("Third", 30);
         }, 30},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        // Removal takes effect at the end of the frame.
        engine->frame(1.0f / 60);
        engine->frame(1.0f / 60);
        EXPECT_NEAR(map->position().x, s.expectedX, 1e-4f);
        EXPECT_NEAR(map->position().z, s.expectedX, 1e-4f);
        EXPECT_NEAR(map->position().y, 100, 1e-4f);
    }
}

}  // namespace
