/*
 * Checks the sound arithmetic against worked values, then inspects the game's generated clips
 * sample by sample. The first half covers how distance, volume and direction become a gain and a
 * pan position, and how mixed tones are kept within range. The second half fetches clips by name
 * from one shared library and measures length, peak level, loop seam and pitch. The loop and pitch
 * tests use the clip pointer without a null check, so names added there should also be in the list
 * of needed sounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_math.h"
#include "support/wave_analysis.h"
#include "platform/audio/clip_library.h"

using namespace tv;

// With min 2 and max 50, rolloff 0 gives min / distance: 2 / 4 = 0.5 and 2 / 8 = 0.25, held at 2 /
// 50 from the maximum on. Rolloff 1 falls in a straight line to zero: at 26 m, (50 - 26) / (50 -
// 2) = 0.5. Both give 1 up to the minimum.
TEST(AudioAttenuation, FollowsTheRolloffBetweenMinAndMaxDistance) {
    struct Case {
        float d;
        int rolloff;
        float expected;
    } cases[] = {
        {0, 0, 1},     {2, 0, 1},        {4, 0, 0.5f}, {8, 0, 0.25f},
        {100, 0, 2.0f / 50}, {1000, 0, 2.0f / 50},  // held at its value beyond max (50)
        {2, 1, 1},     {26, 1, 0.5f},    {50, 1, 0}, {80, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(distanceAttenuation(c.d, 2, 50, c.rolloff), c.expected, 1e-5f) << c.d << " m, rolloff " << c.rolloff;
}

// The blend moves the distance factor between 1 and the full attenuation, and both volumes
// multiply the result. At 4 m with min 1 the attenuation is 0.25, so a blend of 0.5 gives (1 +
// 0.25) / 2 = 0.625. Volume 2 and global volume 3 are each cut to 1 before they multiply.
TEST(AudioGain, MixesVolumeGlobalVolumeAndSpatialBlend) {
    SpatialParams p;
    p.minDistance = 1;
    p.maxDistance = 100;
    struct Case {
        float volume, blend, distance, global, expected;
    } cases[] = {
        {1, 0, 40, 1, 1},          // flat: distance does not matter
        {0.5f, 0, 40, 0.6f, 0.3f}, // the garage slider scales everything
        {1, 1, 4, 1, 0.25f},       // fully 3D
        {1, 0.5f, 4, 1, 0.625f},   // half way between flat and 3D
        {2, 0, 0, 3, 1},           // out-of-range inputs are clamped
        {1, 1, 4, 0, 0},
    };
    for (const Case& c : cases) {
        p.volume = c.volume;
        p.spatialBlend = c.blend;
        EXPECT_NEAR(sourceGain(p, c.distance, c.global), c.expected, 1e-5f)
            << "volume " << c.volume << " blend " << c.blend << " at " << c.distance;
    }
}

TEST(AudioPan, PutsSourcesOnTheListenersSideAndFlatOnesInTheMiddle) {
    const Quat facingEast = quatFromEuler({0, 90, 0});  // +Z forward turned to +X
    const Vec3 p = panPosition({0, 0, 10}, {0, 0, 0}, facingEast, 1);
    EXPECT_NEAR(p.x, -1, 1e-4f) << "north is on the left when facing east";
    // The blend sets the length of the pan vector: a half-3D source sits half way to the centre,
    // however far off it is.
    EXPECT_NEAR(glm::length(panPosition({0, 0, 10}, {0, 0, 0}, facingEast, 0.5f)), 0.5f, 1e-4f);
    // Source and listener share one place, so there is no direction to normalise. The result must
    // be exactly zero, not NaN.
    EXPECT_EQ(panPosition({3, 0, 3}, {3, 0, 3}, facingEast, 1), Vec3(0));
}

TEST(AudioMix, StackedTonesStayBelowFullScale) {
    // 64 samples at 0.3 radians each cover about three full waves, so the mix reaches both its
    // high and its low peak.
    std::vector<float> mix(64, 0), tone(64);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = std::sin(static_cast<float>(i) * 0.3f);
    // Four tones at gain 0.9 add up to 3.6 times one tone, well past full scale. mixInto does not
    // limit them; clipping is a separate step on the finished sum.
    for (int k = 0; k < 4; ++k) mixInto(mix.data(), tone.data(), mix.size(), 0.9f);
    EXPECT_NEAR(mix[5], 3.6f * std::sin(1.5f), 1e-4f) << "mixing itself is a plain sum";
    for (float& v : mix) v = softClip(v);
    EXPECT_LT(*std::max_element(mix.begin(), mix.end()), 1.0f);
    EXPECT_GT(*std::min_element(mix.begin(), mix.end()), -1.0f);
    EXPECT_FLOAT_EQ(softClip(0.3f), 0.3f) << "quiet sounds pass unchanged";
}

TEST(ClipLibrary, EverySoundOfTheGameIsMadeAudibleAndAsLongAsItSays) {
    // The names the game's data plays.
    const char* const needed[] = {"click", "horn", "door_open", "door_close", "coin", "notification", "engine",
                                  "engine_high", "nitro", "death_cry", "sea", "crash", "step", "cash", "voice_greet",
                                  "voice_gesture", "voice_angry", "death_cry_1", "death_cry_2", "tyre_squeal", "impact",
                                  "pack", "purchase", "install", "paint", "prop_break", "ad_mute", "prompt",
                                  "ambient_city", "ambient_park", "fountain", "surf", "footstep_grass"};
    // lengthOf answers without the samples, so it can drift from the clip that is really made; the
    // comparison catches that. The peak limits are in 16-bit units, where 3000 is about 9% of full
    // scale.
    for (const char* name : needed) {
        const AudioClip* c = ClipLibrary::instance().find(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_NEAR(c->seconds(), ClipLibrary::lengthOf(name), 0.001f) << name << ": its length without making it";
        EXPECT_GT(c->seconds(), 0.03f) << name;
        EXPECT_LE(c->seconds(), 8.0f) << name;
        int peak = 0;
        // Widened to int so that -32768 becomes 32768, which 16 bits cannot hold. A sample at
        // either end of the range then fails the clipping check.
        for (int16_t s : c->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000) << name << " is too quiet";
        EXPECT_LT(peak, 32767) << name << " clips";
    }
    // An unknown name gives a null clip and length 0, so callers have to test the pointer before
    // using it.
    EXPECT_EQ(ClipLibrary::instance().find("missing"), nullptr);
    EXPECT_EQ(ClipLibrary::lengthOf("missing"), 0);
}

TEST(ClipLibrary, LoopedSoundsJoinWithoutAClick) {
    // The jump from the last sample to the first is no bigger than the clip's usual step.
    for (const char* name : {"engine", "engine_high", "nitro", "tyre_squeal", "ambient_city", "ambient_park", "fountain", "surf", "sea"}) {
        const AudioClip& c = *ClipLibrary::instance().find(name);
        int usual = 0;
        // This is the largest step between neighbouring samples, not an average, so a clip with
        // one sharp jump inside also gets a looser limit at its seam.
        for (size_t i = 1; i < c.samples.size(); ++i) usual = std::max(usual, std::abs(c.samples[i] - c.samples[i - 1]));
        EXPECT_LE(std::abs(c.samples.front() - c.samples.back()), usual) << name;
    }
}

TEST(ClipLibrary, VoicesAreVoicedAtAPersonsPitch) {
    // Where each voice is sounding, its fundamental is that of a speaking or crying person.
    struct Case {
        const char* name;
        float at, lowHz, highHz;
    } cases[] = {
        {"voice_greet", 0.35f, 170, 260}, {"voice_gesture", 0.2f, 150, 240}, {"voice_angry", 0.1f, 110, 170},
        {"death_cry_1", 0.3f, 200, 320},  {"death_cry_2", 0.5f, 100, 170},
    };
    for (const Case& c : cases) {
        const AudioClip& clip = *ClipLibrary::instance().find(c.name);
        // The analysis takes a stereo wave, so the clip's samples go into both channels, scaled to
        // the range from -1 to just under 1.
        tvtest::Wave w;
        w.rate = clip.sampleRate;
        for (int16_t s : clip.samples) {
            w.left.push_back(s / 32768.0f);
            w.right.push_back(s / 32768.0f);
        }
        // Measures a tenth of a second centred on the given time, 0.30 to 0.40 s for voice_greet.
        // Even at 100 Hz, the lowest limit in the table, that holds ten periods.
        const double hz = tvtest::Stretch(w, c.at - 0.05, c.at + 0.05).pitchHz();
        EXPECT_GE(hz, c.lowHz) << c.name;
        EXPECT_LE(hz, c.highHz) << c.name;
    }
}
