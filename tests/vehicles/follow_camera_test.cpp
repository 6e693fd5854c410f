// Mouse, touch and stick look on the follow cameras: a drag on the free screen, motion with the
// right button held or the right stick turns the view around the target; a drag that began on a
// control does not; let go, the view stays a moment and eases back behind.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/input/input.h"
#include "platform/render/render_settings.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_pointer.h"
#include "platform/vehicles/follow_cameras.h"
#include "ui/ui_fixture.h"

using namespace tv;

namespace {

constexpr float kDt = 1.0f / 60;

struct LookFixture : ::testing::Test, tvtest::UiFixture {
    UiPointer pointer;
    GameObject* target = nullptr;
    GameObject* camera = nullptr;
    PlayerFollowCamera* cam = nullptr;
    Button* button = nullptr;
    std::function<void()> feed;  // this frame's input, after Input::beginFrame

    void SetUp() override {
        Screen::width = 1280;
        Screen::height = 720;
        engine.provide<UiPointer>(&pointer);
        target = scene->createObject("Target");
        camera = scene->createObject("Main Camera");
        cam = camera->addComponent<PlayerFollowCamera>();
        cam->target = target;
        // A control at the bottom left, as the walking joystick and the pedals sit.
        GameObject* b = element("Control", nullptr, {0, 0}, {0, 0}, {400, 400}, {0, 0}, {40, 40, 0});
        b->addComponent<Image>();
        button = b->addComponent<Button>();
        engine.setFrameStartHook([this] {
            if (feed) feed();
            pointer.process(*scene, input, 1280, 720);
        });
    }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kDt)); ++i) engine.frame(kDt);
        feed = nullptr;
    }
    /// A touch that begins at `from`, moves `step` pixels a frame for `frames` frames and ends.
    void drag(Vec2 from, Vec2 step, int frames, int id = 0) {
        int n = 0;
        feed = [=, this]() mutable {
            const Touch::Phase phase = n == 0 ? Touch::Phase::Began : n > frames ? Touch::Phase::Ended : Touch::Phase::Moved;
            touch(phase, from + step * static_cast<float>(n), id);
            if (phase == Touch::Phase::Moved) {
                for (Touch& t : input.touches())
                    if (t.id == id) t.deltaPosition = step;
            }
            ++n;
        };
        for (int i = 0; i <= frames; ++i) engine.frame(kDt);
        engine.frame(kDt);
        feed = nullptr;
    }
    /// The heading from the camera to the target, degrees (0 looks along +Z, as the target faces).
    float bearing() const {
        const Vec3 d = camera->position() - target->position();
        return glm::degrees(std::atan2(-d.x, -d.z));
    }
};

TEST_F(LookFixture, ADragOnTheFreeScreenTurnsTheViewHoldsItAndEasesBackBehind) {
    run(0.1f);
    EXPECT_NEAR(bearing(), 0, 0.5f);
    // 200 pixels to the right at 0.15 degrees a pixel of a 1080-high window.
    drag({800, 400}, {20, 0}, 10);
    const float turned = 200 * 0.15f * 1080 / 720;
    EXPECT_NEAR(cam->orbitYaw, turned, 1);
    EXPECT_NEAR(bearing(), turned, 1) << "the camera swings round with the view";
    run(cam->lookHold * 0.8f);
    EXPECT_NEAR(cam->orbitYaw, turned, 1) << "held a moment after letting go";
    run(3);
    EXPECT_NEAR(cam->orbitYaw, 0, 0.5f);
    EXPECT_NEAR(bearing(), 0, 0.5f);
}

TEST_F(LookFixture, ADragThatBeganOnAControlLeavesTheViewToTheControl) {
    run(0.1f);
    drag({200, 200}, {40, 0}, 10);
    EXPECT_NEAR(cam->orbitYaw, 0, 0.01f);
    // A second finger on the free screen turns while the first holds the control.
    feed = [this] { touch(Touch::Phase::Began, {200, 200}, 1); };
    engine.frame(kDt);
    EXPECT_TRUE(button->isPressed());
    drag({900, 400}, {20, 0}, 5, 2);
    EXPECT_GT(cam->orbitYaw, 10);
}

TEST_F(LookFixture, RightButtonMotionAndTheStickTurnAndTiltWithinLimits) {
    run(0.1f);
    // The mouse with the right button held: not a touch, so no control sees it.
    feed = [this] {
        input.setLookHeld(true);
        input.addLookDelta({10, 0});
    };
    run(0.5f);
    EXPECT_NEAR(cam->orbitYaw, 30 * 10 * 0.15f * 1.5f, 1);
    EXPECT_TRUE(input.touches().empty());
    input.setLookHeld(false);
    run(4);
    EXPECT_NEAR(cam->orbitYaw, 0, 0.5f);

    // Full right stick for half a second at 150 degrees a second, to the left.
    input.setAxis("LookHorizontal", -1);
    run(0.5f);
    EXPECT_NEAR(cam->orbitYaw, -75, 2);
    input.setAxis("LookHorizontal", 0);

    // Looking far up or down stops at the limits: the camera never goes under the ground.
    for (float dir : {1.0f, -1.0f}) {
        input.setAxis("LookVertical", dir);
        run(2);
        EXPECT_LT(std::abs(cam->orbitPitch), 80);
        EXPECT_GT(camera->position().y - target->position().y, 0.25f) << dir;
        const Vec3 toTarget = target->position() + Vec3(0, cam->lookHeight, 0) - camera->position();
        EXPECT_GT(glm::dot(glm::normalize(toTarget), camera->forward()), 0.999f) << "still looks at the target";
    }
    input.setAxis("LookVertical", 0);
    run(5);
    EXPECT_NEAR(cam->orbitPitch, 0, 0.5f);
    EXPECT_NEAR(cam->orbitYaw, 0, 0.5f);
}

TEST_F(LookFixture, TheCarCameraTurnsWithTheCarAndAnExtraViewTurnsOnTheSpot) {
    cam->setEnabled(false);
    auto* car = camera->addComponent<VehicleFollowCamera>();
    GameObject* view = scene->createObject("DriverView", target);
    view->setLocalPosition({-0.4f, 1, 0});
    car->target = target;
    car->viewPoints = {view};
    car->lookHold = 2;
    run(0.1f);
    input.setAxis("LookHorizontal", 1);
    run(0.4f);
    input.setAxis("LookHorizontal", 0);
    EXPECT_NEAR(car->orbitYaw, 60, 2);
    // The car turns a quarter round while the look holds: the view keeps its angle to the car.
    target->setEulerAngles({0, 90, 0});
    run(1);
    EXPECT_NEAR(bearing(), 150, 1);
    run(5);
    EXPECT_NEAR(car->orbitYaw, 0, 0.5f);
    EXPECT_NEAR(bearing(), 90, 0.5f);

    // In the driver's view the turn swings the view, not the place.
    car->view = 1;
    input.setAxis("LookHorizontal", 1);
    run(0.2f);
    input.setAxis("LookHorizontal", 0);
    EXPECT_NEAR(glm::distance(camera->position(), view->position()), 0, 1e-3f);
    const Vec3 f = camera->forward();
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 90 + 30, 2);
}

}  // namespace
