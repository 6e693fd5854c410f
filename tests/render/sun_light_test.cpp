// Which directional light lights a camera's picture.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/render_view.h"
#include "platform/scene/scene.h"
#include "../ui/ui_fixture.h"

using namespace tv;

namespace {

// A city camera on its own and a garage camera inside a room. Members initialise in declaration
// order, so the fixture must stay first and the camera list after the two cameras it holds.
struct Suns {
    tvtest::UiFixture f;
    Camera* city = f.scene->createObject("Main Camera")->addComponent<Camera>();
    GameObject* room = f.scene->createObject("GarageRoom");
    Camera* garage = f.scene->createObject("garage_camera", room)->addComponent<Camera>();
    std::vector<Camera*> cameras{city, garage};
    std::vector<Light*> lights;

    // Also adds the light to the list that findSun is given; a null parent leaves it outside the
    // room.
    Light* light(const char* name, GameObject* parent, float intensity) {
        auto* l = f.scene->createObject(name, parent)->addComponent<Light>();
        l->intensity = intensity;
        lights.push_back(l);
        return l;
    }
    float brightness(const Camera& cam) const { return findSun(cam, lights, cameras).color.r; }
};

}  // namespace

TEST(SunLight, ARoomsLightLightsOnlyTheRoomsCamera) {
    Suns s;
    // Taken while the list is empty, so this is what findSun gives without a light.
    const float fallback = s.brightness(*s.city);
    Light* roomLight = s.light("garage_light", s.room, 0.3f);
    EXPECT_FLOAT_EQ(s.brightness(*s.city), fallback) << "the garage's light is not the city's sun";
    EXPECT_FLOAT_EQ(s.brightness(*s.garage), 0.3f);

    // A light of its own, above no camera, is everyone's sun except where a room has its own.
    s.light("Sun", nullptr, 0.8f);
    EXPECT_FLOAT_EQ(s.brightness(*s.city), 0.8f);
    EXPECT_FLOAT_EQ(s.brightness(*s.garage), 0.3f);
    // The light stays in the list, so findSun itself has to pass over it.
    roomLight->gameObject().setActive(false);
    EXPECT_FLOAT_EQ(s.brightness(*s.garage), 0.8f);
}
