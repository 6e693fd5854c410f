// The rules the game's sounds follow, apart from any device: how the engine's layers play by
// revolutions and load, how loud an impact is, how the ambient beds cross over at district
// edges, and who holds the game's sounds paused.
#include <gtest/gtest.h>

#include "platform/audio/ambient_zone.h"
#include "platform/audio/audio_listener.h"
#include "platform/vehicles/car_audio.h"

using namespace tv;

TEST(EngineMix, LayersFollowTheRevolutionsAndLoad) {
    struct Case {
        float rpm, load;
        float lowPitch, highPitch;
        bool lowLouder;  // the low layer carries the sound
    } cases[] = {
        {900, 0, 0.6f, 0.225f, true},     // idle
        {900, 1, 0.6f, 0.225f, true},
        {3200, 1, 3200 / 1500.0f, 0.8f, false},   // just after a shift, pulling
        {6500, 1, 6500 / 1500.0f, 1.625f, false}, // the top of a gear
    };
    for (const Case& c : cases) {
        const EngineMix m = engineMix(c.rpm, c.load, 900, 6500);
        EXPECT_NEAR(m.lowPitch, c.lowPitch, 1e-4f) << c.rpm;
        EXPECT_NEAR(m.highPitch, c.highPitch, 1e-4f) << c.rpm;
        EXPECT_EQ(m.lowGain > m.highGain, c.lowLouder) << c.rpm;
    }
    // Pulling is louder than coasting at the same revolutions.
    const EngineMix pulling = engineMix(4500, 1, 900, 6500), coasting = engineMix(4500, 0, 900, 6500);
    EXPECT_GT(pulling.highGain, 1.5f * coasting.highGain);
}

TEST(ImpactLoudness, FollowsTheImpulseOfTheHit) {
    struct Case {
        float speed, otherMass, expected;
    } cases[] = {
        {0.5f, 0, 0},                            // a touch: 600 N s, below the quietest heard
        {5, 0, (6000 - 800) / 15200.0f},         // a wall at 18 km/h
        {20, 0, 1},                              // beyond the loudest
        {-5, 0, (6000 - 800) / 15200.0f},        // the normal's sign does not matter
        {5, 1200, (3000 - 800) / 15200.0f},      // another car of the same mass gives way: half the impulse
        {5, 70, (5 * 1200.0f * 70 / 1270 - 800) / 15200.0f},  // a person: barely more than their own mass
    };
    for (const Case& c : cases)
        EXPECT_NEAR(impactLoudness(c.speed, 1200, c.otherMass, 800, 16000), std::max(0.0f, c.expected), 1e-4f)
            << c.speed << " m/s against " << c.otherMass << " kg";
}

TEST(AmbientWeight, CrossesOverAtTheEdgeOfTheArea) {
    const Vec3 centre(0, 0, 0), size(100, 0, 100);
    struct Case {
        Vec3 at;
        float expected;
    } cases[] = {
        {{0, 0, 0}, 1}, {{25, 0, 0}, 1},        // well inside
        {{50, 0, 0}, 0.5f}, {{0, 0, -50}, 0.5f}, // on the edge: half of each side
        {{80, 0, 0}, 0}, {{70, 60, 70}, 0},     // well outside; height does not count
    };
    for (const Case& c : cases) EXPECT_NEAR(ambientWeight(centre, size, 40, c.at), c.expected, 1e-4f) << c.at.x << "," << c.at.z;
    // Two areas sharing an edge add up to one across it.
    for (float x = 30; x <= 70; x += 5)
        EXPECT_NEAR(ambientWeight(centre, size, 40, {x, 0, 0}) + ambientWeight({100, 0, 0}, size, 40, {x, 0, 0}), 1, 1e-4f) << x;
}

TEST(AudioPause, EachHolderLetsGoOnItsOwn) {
    AudioListener::resetShared();
    AudioListener::setPaused(AudioPause::Menu, true);
    AudioListener::setPaused(AudioPause::Ad, true);
    AudioListener::setPaused(AudioPause::Menu, false);
    EXPECT_TRUE(AudioListener::pause) << "the ad still holds them";
    EXPECT_TRUE(AudioListener::pausedFor(AudioPause::Ad));
    AudioListener::setPaused(AudioPause::Ad, false);
    EXPECT_FALSE(AudioListener::pause);
    AudioListener::resetShared();
}
