// The car's sounds on a fixture road: when the engine runs, the tyres under the hand brake, and
// impacts against a wall as hard as the car drove into it.
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/vehicles/car_audio.h"
#include "support/car_builder.h"
#include "support/engine_fixture.h"

using namespace tv;

namespace {

// Gives each test a road and ready-made cars with sound. A car from car() has no driver until the
// test sets playerControlled, and traffic cars differ only in alwaysRunning.
struct CarAudioTest : tvtest::EngineTest {
    void SetUp() override {
        EngineTest::SetUp();
        box("Road", {0, 19.5f, 400}, {20, 1, 1000});
    }
    CarAudio* car(const Vec3& at = {0, 21, 0}, bool traffic = false) {
        GameObject* o = tvtest::buildCar(*scene, at);
        auto* a = o->addComponent<CarAudio>();
        a->alwaysRunning = traffic;
        return a;
    }
    // Returns the car's first source with that clip, or null if it has none. The tests use the
    // result without a check where the clip must exist, so a renamed clip has to be renamed here
    // as well.
    static AudioSource* source(const CarAudio& a, const std::string& clip) {
        for (AudioSource* s : a.gameObject().getComponents<AudioSource>())
            if (s->clip == clip) return s;
        return nullptr;
    }
};

}  // namespace

TEST_F(CarAudioTest, TheEngineRunsWhileDrivenOrAlwaysForTraffic) {
    CarAudio* parked = car({0, 21, 0});
    CarAudio* traffic = car({6, 21, 0}, true);
    run(1);
    EXPECT_FALSE(source(*parked, "engine")->isPlaying()) << "nobody drives it";
    EXPECT_TRUE(source(*traffic, "engine")->isPlaying()) << "traffic runs its engine by itself";
    EXPECT_EQ(source(*traffic, "door_open"), nullptr) << "a car without a driver's door has no door sound";

    auto& controller = *parked->gameObject().getComponent<VehicleController>();
    controller.playerControlled = true;
    run(0.5f);
    EXPECT_TRUE(source(*parked, "engine")->isPlaying());
    EXPECT_GT(source(*parked, "engine")->volume, 0.3f);
    controller.playerControlled = false;
    // Only the state after 1.5 seconds counts, which leaves the engine time to fade out.
    run(1.5f);
    EXPECT_FALSE(source(*parked, "engine")->isPlaying()) << "the engine stops when the driver leaves";
}

TEST_F(CarAudioTest, TheTyresSquealWhileTheySlide) {
    struct Case {
        const char* what;
        float steer;
        bool handBrake;
        bool squeals;
    } cases[] = {
        {"pulling straight", 0, false, false},
        {"a gentle bend", 0.25f, false, false},
        {"full lock at speed", 1, false, true},
        {"the hand brake", 0, true, true},
    };
    for (const Case& k : cases) {
        CarAudio* a = car();
        auto& c = *a->gameObject().getComponent<VehicleController>();
        c.playerControlled = true;
        c.input.throttle = 1;
        // Four seconds of full throttle first, so that steering and hand brake act on a car at
        // speed.
        run(4);
        c.input.steer = k.steer;
        c.input.handBrake = k.handBrake;
        // Off the throttle, so the car can come to rest in the five seconds below.
        if (k.handBrake) c.input.throttle = 0;
        run(0.4f);
        // The slip value and the sound are checked against the same expectation, so they cannot
        // drift apart.
        EXPECT_EQ(a->slip > 0.5f, k.squeals) << k.what << ": slip " << a->slip;
        EXPECT_EQ(source(*a, "tyre_squeal")->isPlaying(), k.squeals) << k.what;
        if (k.handBrake) {
            run(5);
            EXPECT_FALSE(source(*a, "tyre_squeal")->isPlaying()) << "stopped, nothing squeals";
        }
        scene->destroy(&a->gameObject());
        // The old car is gone and a frame has passed before the next case puts a new one in the
        // same place.
        frame();
    }
}

TEST_F(CarAudioTest, AHarderCrashIsLouder) {
    box("Wall", {0, 22, 30}, {20, 4, 1});
    float loudness[2] = {0, 0};
    const float speeds[2] = {4, 12};  // m/s into the wall
    for (int i = 0; i < 2; ++i) {
        CarAudio* a = car({0, 20.6f, 25});
        run(0.3f);
        a->gameObject().getComponent<Rigidbody>()->setVelocity({0, 0, speeds[i]});
        // The wall's centre is 5 m from the car's. At 4 m/s 1.5 seconds cover up to 6 m, so the
        // slow car gets there too.
        run(1.5f);
        EXPECT_EQ(a->impacts, 1) << speeds[i] << " m/s: one crash is one impact";
        loudness[i] = a->lastImpact;
        EXPECT_TRUE(source(*a, "impact")->playCount == 1);
        scene->destroy(&a->gameObject());
        frame();
    }
    // Checked first, because with a silent slow crash the comparison below would pass for any
    // sound at all.
    EXPECT_GT(loudness[0], 0);
    // Three times the speed has to be more than twice as loud.
    EXPECT_GT(loudness[1], loudness[0] * 2);
}
