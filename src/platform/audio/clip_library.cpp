#include "platform/audio/clip_library.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "platform/audio/audio_math.h"

namespace tv {

namespace {
constexpr int kRate = 22050;
constexpr float kTau = 6.2831853f;

// A two-pole filter (the usual cookbook band-pass and low-pass), for shaping noise.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    static Biquad bandPass(float centre, float q) {
        const float w = kTau * centre / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        Biquad f;
        f.b0 = alpha / a0;
        f.b2 = -alpha / a0;
        f.a1 = -2 * std::cos(w) / a0;
        f.a2 = (1 - alpha) / a0;
        return f;
    }
    static Biquad lowPass(float cutoff, float q = 0.707f) {
        const float w = kTau * cutoff / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
        Biquad f;
        f.b0 = (1 - c) / 2 / a0;
        f.b1 = (1 - c) / a0;
        f.b2 = (1 - c) / 2 / a0;
        f.a1 = -2 * c / a0;
        f.a2 = (1 - alpha) / a0;
        return f;
    }
    float operator()(float x) {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

using Curve = std::function<float(float)>;

struct Synth {
    std::vector<float> s;
    uint32_t noiseSeed = 22222;
    explicit Synth(float seconds, uint32_t seed = 22222)
        : s(static_cast<size_t>(seconds * kRate), 0.0f), noiseSeed(seed) {}
    float t(size_t i) const { return static_cast<float>(i) / kRate; }
    float length() const { return static_cast<float>(s.size()) / kRate; }
    float noise() {
        noiseSeed = noiseSeed * 1664525u + 1013904223u;
        return static_cast<float>(noiseSeed >> 8) / 8388608.0f - 1.0f;
    }
    // A tone whose frequency and loudness follow functions of time.
    void tone(const Curve& freq, const Curve& amp, float harmonics = 0) {
        float phase = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            const float tt = t(i);
            phase = std::fmod(phase + kTau * freq(tt) / kRate, kTau);
            float v = std::sin(phase);
            if (harmonics > 0) v += harmonics * (std::sin(2 * phase) * 0.5f + std::sin(3 * phase) * 0.33f);
            s[i] += v * amp(tt);
        }
    }
    // A tone with the given harmonic amplitudes (index 0 the fundamental).
    void partials(const Curve& freq, const Curve& amp, const std::vector<float>& weights) {
        float phase = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            const float tt = t(i);
            phase = std::fmod(phase + kTau * freq(tt) / kRate, kTau);
            float v = 0;
            for (size_t k = 0; k < weights.size(); ++k) v += weights[k] * std::sin(static_cast<float>(k + 1) * phase);
            s[i] += v * amp(tt);
        }
    }
    void noiseBurst(const Curve& amp, float smooth) {
        float lp = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            lp += (noise() - lp) * smooth;  // one-pole low pass: lower smooth, darker noise
            s[i] += lp * amp(t(i));
        }
    }
    // Noise through a band-pass filter round `centre`.
    void bandNoise(float centre, float q, const Curve& amp) {
        Biquad f = Biquad::bandPass(centre, q);
        for (size_t i = 0; i < s.size(); ++i) s[i] += f(noise()) * amp(t(i));
    }
    // A voice: a pulse of harmonics at pitch f0(t), shaped by two formants moving with the
    // vowel, formant(t) = {F1, F2} in Hz.
    void voice(const Curve& f0, const std::function<std::array<float, 2>(float)>& formants, const Curve& amp,
               float breath = 0.05f) {
        float phase = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            const float tt = t(i);
            const float f = f0(tt);
            phase = std::fmod(phase + kTau * f / kRate, kTau);
            const std::array<float, 2> fm = formants(tt);
            float v = 0;
            for (int k = 1; k * f < 4000 && k <= 24; ++k) {
                const float h = static_cast<float>(k) * f;
                const float d1 = (h - fm[0]) / 130, d2 = (h - fm[1]) / 200;
                const float w = std::exp(-d1 * d1) + 0.6f * std::exp(-d2 * d2) + 0.04f;
                v += w * std::sin(static_cast<float>(k) * phase) / std::sqrt(static_cast<float>(k));
            }
            s[i] += (v * 0.35f + breath * noise()) * amp(tt);
        }
    }
    // Lays the tail past `loopLength` seconds over the start, so the clip loops without a seam.
    void foldLoop(float loopLength) {
        const size_t n = static_cast<size_t>(loopLength * kRate);
        if (n >= s.size()) return;
        const size_t tail = s.size() - n;
        for (size_t i = 0; i < tail; ++i) {
            const float w = static_cast<float>(i) / static_cast<float>(tail);
            s[i] = s[i] * w + s[n + i] * (1 - w);
        }
        s.resize(n);
    }
    AudioClip finish(float gain = 0.8f) {
        AudioClip c;
        c.sampleRate = kRate;
        c.samples.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i)
            c.samples[i] = static_cast<int16_t>(std::lround(softClip(s[i] * gain) * 32767.0f));
        return c;
    }
};

float decay(float t, float rate) { return std::exp(-t * rate); }
float fadeEdges(float t, float len, float edge = 0.01f) {
    return std::clamp(std::min(t / edge, (len - t) / edge), 0.0f, 1.0f);
}
Curve constant(float v) {
    return [v](float) { return v; };
}
// Rises from 0 to 1 over `attack`, then decays at `rate`.
Curve strike(float attack, float rate, float level = 1) {
    return [=](float t) { return level * std::min(1.0f, t / attack) * decay(t, rate); };
}
// Straight line through the points (time, value), held at the ends.
Curve path(std::vector<std::array<float, 2>> pts) {
    return [pts](float t) {
        if (t <= pts.front()[0]) return pts.front()[1];
        for (size_t i = 1; i < pts.size(); ++i) {
            if (t <= pts[i][0]) {
                const float u = (t - pts[i - 1][0]) / std::max(pts[i][0] - pts[i - 1][0], 1e-6f);
                return pts[i - 1][1] + (pts[i][1] - pts[i - 1][1]) * u;
            }
        }
        return pts.back()[1];
    };
}
// A window that is 1 inside [from, to] with short fades: one syllable of a voice.
Curve syllable(float from, float to, float fade = 0.03f) {
    return [=](float t) { return std::clamp(std::min(t - from, to - t) / fade, 0.0f, 1.0f); };
}

constexpr std::array<float, 2> kVowelA{780, 1250}, kVowelE{480, 1850}, kVowelO{480, 880}, kVowelU{330, 780};
std::function<std::array<float, 2>(float)> vowels(std::vector<std::pair<float, std::array<float, 2>>> pts) {
    return [pts](float t) {
        std::array<float, 2> out = pts.back().second;
        if (t <= pts.front().first) return pts.front().second;
        for (size_t i = 1; i < pts.size(); ++i) {
            if (t <= pts[i].first) {
                const float u = (t - pts[i - 1].first) / std::max(pts[i].first - pts[i - 1].first, 1e-6f);
                for (int k = 0; k < 2; ++k) out[size_t(k)] = pts[i - 1].second[size_t(k)] * (1 - u) + pts[i].second[size_t(k)] * u;
                return out;
            }
        }
        return out;
    };
}

// The engine's two layers: firing pulses of a four-cylinder, two a revolution, recorded at a
// reference speed; the car plays them faster or slower by its revolutions. A whole number of
// firing cycles fits the loop, so it repeats without a seam.
AudioClip engineLayer(float firingHz, const std::vector<float>& weights, float roar, float roarCentre, float gain) {
    Synth s(0.6f);
    s.partials(constant(firingHz), [firingHz](float t) { return 0.5f + 0.08f * std::sin(kTau * firingHz / 2 * t); },
               weights);
    // Combustion noise comes in pulses, one a firing.
    Biquad f = Biquad::bandPass(roarCentre, 0.9f);
    for (size_t i = 0; i < s.s.size(); ++i) {
        const float phase = std::fmod(s.t(i) * firingHz, 1.0f);
        s.s[i] += f(s.noise()) * roar * decay(phase, 6);
    }
    return s.finish(gain);
}

// A short bird song: a few quick rising-and-falling whistles.
void birdPhrase(Synth& s, float at, float baseHz, int notes, uint32_t seed) {
    uint32_t r = seed;
    auto rnd = [&r] {
        r = r * 1664525u + 1013904223u;
        return static_cast<float>(r >> 8) / 16777216.0f;
    };
    float t0 = at;
    for (int n = 0; n < notes; ++n) {
        const float len = 0.05f + 0.07f * rnd(), f = baseHz * (0.85f + 0.35f * rnd()), sweep = 600 + 900 * rnd();
        float phase = 0;
        const size_t a = static_cast<size_t>(t0 * kRate), b = std::min(s.s.size(), static_cast<size_t>((t0 + len) * kRate));
        for (size_t i = a; i < b; ++i) {
            const float u = (s.t(i) - t0) / len;
            phase += kTau * (f + sweep * std::sin(3.14159f * u)) / kRate;
            s.s[i] += 0.22f * std::sin(3.14159f * u) * std::sin(phase);
        }
        t0 += len + 0.03f + 0.08f * rnd();
    }
}

struct Maker {
    float seconds;  // the clip's length, known without making it
    AudioClip (*make)();
};

const std::map<std::string, Maker>& makers() {
    static const std::map<std::string, Maker> m = {
        // ---- interface ----
        {"click", {0.06f, [] {
             Synth s(0.06f);
             s.tone(constant(1800), [](float t) { return decay(t, 90) * 0.6f; });
             s.noiseBurst([](float t) { return decay(t, 140) * 0.5f; }, 0.5f);
             return s.finish();
         }}},
        {"notification", {0.55f, [] {
             Synth s(0.55f);
             const float notes[3] = {659.3f, 784.0f, 1046.5f};
             s.tone([notes](float t) { return notes[std::min(2, static_cast<int>(t / 0.15f))]; },
                    [](float t) { return 0.45f * decay(std::fmod(t, 0.15f), 10) * fadeEdges(t, 0.55f); });
             return s.finish();
         }}},
        {"prompt", {0.6f, [] {
             // Two soft bell notes: a hint, not an alarm.
             Synth s(0.6f);
             s.partials(constant(784), [](float t) { return 0.4f * strike(0.004f, 7)(t); }, {1, 0, 0.25f, 0, 0.1f});
             s.partials(constant(1174.7f), [](float t) { return t < 0.16f ? 0.0f : 0.4f * strike(0.004f, 6)(t - 0.16f); },
                        {1, 0, 0.25f, 0, 0.1f});
             return s.finish();
         }}},
        {"ad_mute", {0.22f, [] {
             Synth s(0.22f);
             s.tone([](float t) { return t < 0.1f ? 880.0f : 440.0f; },
                    [](float t) { return 0.4f * fadeEdges(std::fmod(t, 0.11f), 0.11f, 0.008f); }, 0.3f);
             return s.finish();
         }}},
        {"coin", {0.6f, [] {
             Synth s(0.6f);
             s.tone(constant(1318.5f), [](float t) { return t < 0.08f ? decay(t, 8) * 0.5f : 0.0f; });
             s.tone(constant(1975.5f), [](float t) { return t >= 0.08f ? decay(t - 0.08f, 6) * 0.5f : 0.0f; });
             return s.finish();
         }}},
        {"pack", {0.9f, [] {
             // A rising arpeggio with a sparkle: rarer than a coin, and it sounds it.
             Synth s(0.9f);
             const float notes[4] = {523.3f, 659.3f, 784.0f, 1046.5f};
             for (int n = 0; n < 4; ++n) {
                 const float at = 0.09f * static_cast<float>(n), f = notes[n];
                 s.partials(constant(f), [at](float t) { return t < at ? 0.0f : 0.32f * strike(0.003f, 5)(t - at); },
                            {1, 0.3f, 0.12f});
             }
             s.bandNoise(6000, 2, [](float t) { return t < 0.3f ? 0.0f : 0.25f * strike(0.05f, 5)(t - 0.3f); });
             return s.finish();
         }}},
        {"cash", {0.7f, [] {
             Synth s(0.7f);
             s.tone(constant(2093), [](float t) { return decay(t, 7) * 0.35f; });
             s.tone(constant(2637), [](float t) { return t > 0.1f ? decay(t - 0.1f, 7) * 0.35f : 0.0f; });
             s.noiseBurst([](float t) { return decay(t, 60) * 0.3f; }, 0.7f);
             return s.finish();
         }}},
        {"purchase", {0.8f, [] {
             // The till: a drawer's rattle, then its bell.
             Synth s(0.8f);
             s.bandNoise(2500, 1.5f, [](float t) { return t < 0.12f ? 0.6f * decay(std::fmod(t, 0.03f), 120) : 0.0f; });
             for (float f : {1568.0f, 2349.3f, 3136.0f})
                 s.tone(constant(f), [f](float t) { return t < 0.12f ? 0.0f : (700 / f) * 0.3f * strike(0.002f, 5)(t - 0.12f); });
             return s.finish();
         }}},
        {"install", {0.55f, [] {
             // Three ratchet clicks and the part seating with a clunk.
             Synth s(0.55f);
             s.bandNoise(3200, 3, [](float t) { return t < 0.3f ? 0.9f * decay(std::fmod(t, 0.1f), 90) : 0.0f; });
             s.tone([](float t) { return 140 - 50 * t; }, [](float t) { return t < 0.32f ? 0.0f : 0.7f * strike(0.002f, 22)(t - 0.32f); }, 0.6f);
             s.bandNoise(900, 1, [](float t) { return t < 0.32f ? 0.0f : 0.5f * decay(t - 0.32f, 40); });
             return s.finish();
         }}},
        {"paint", {0.7f, [] {
             Synth s(0.7f);
             s.bandNoise(5000, 0.7f, [](float t) { return 0.5f * fadeEdges(t, 0.7f, 0.08f); });
             return s.finish();
         }}},
        // ---- the car ----
        {"horn", {0.8f, [] {
             Synth s(0.8f);
             for (float f : {392.0f, 494.0f})
                 s.tone([f](float) { return f; }, [](float t) { return 0.32f * fadeEdges(t, 0.8f, 0.03f); }, 0.8f);
             return s.finish();
         }}},
        {"door_open", {0.45f, [] {
             Synth s(0.45f);
             s.tone([](float t) { return 300 + 500 * t; }, [](float t) { return 0.25f * fadeEdges(t, 0.45f, 0.05f); }, 0.6f);
             s.noiseBurst([](float t) { return 0.5f * decay(t, 25); }, 0.3f);
             return s.finish();
         }}},
        {"door_close", {0.35f, [] {
             Synth s(0.35f);
             s.tone([](float t) { return 95 - 40 * t; }, [](float t) { return decay(t, 14) * fadeEdges(t, 0.35f, 0.004f); });
             s.noiseBurst([](float t) { return decay(t, 40) * 0.8f; }, 0.15f);
             return s.finish();
         }}},
        // Low layer: 50 firings a second at 1500 rev/min, dark and round.
        {"engine", {0.6f, [] { return engineLayer(50, {1, 0.55f, 0.32f, 0.2f, 0.12f, 0.07f}, 0.25f, 300, 0.8f); }}},
        // High layer: 133.3 firings a second at 4000 rev/min, brighter, with the intake's roar.
        {"engine_high", {0.6f, [] {
             return engineLayer(400.0f / 3.0f, {1, 0.7f, 0.5f, 0.36f, 0.26f, 0.18f, 0.12f, 0.08f}, 0.45f, 700, 0.75f);
         }}},
        {"nitro", {1.0f, [] {
             // A roaring rush of gas: rumble under a bright hiss, looping.
             Synth s(1.15f);
             s.bandNoise(180, 0.8f, constant(1.4f));
             s.bandNoise(2600, 0.6f, [](float t) { return 0.55f + 0.1f * std::sin(kTau * 3 * t); });
             s.tone(constant(90), constant(0.25f), 0.7f);
             s.foldLoop(1.0f);
             return s.finish(0.7f);
         }}},
        {"tyre_squeal", {1.0f, [] {
             // A tyre scrubbing: a wavering whine over a hiss; the whole number of cycles loops it.
             Synth s(1.1f);
             s.tone([](float t) { return 1150 + 40 * std::sin(kTau * 7 * t); }, constant(0.35f), 0.25f);
             s.tone([](float t) { return 1730 + 55 * std::sin(kTau * 5 * t + 1); }, constant(0.18f));
             s.bandNoise(1400, 2.5f, [](float t) { return 0.9f + 0.3f * std::sin(kTau * 11 * t); });
             s.foldLoop(1.0f);
             return s.finish();
         }}},
        {"impact", {0.7f, [] {
             // A body hitting something hard: a crack, the thump of the mass and a short rattle.
             Synth s(0.7f, 771);
             s.noiseBurst([](float t) { return 2.2f * decay(t, 30); }, 0.6f);
             s.tone([](float t) { return 75 - 35 * t; }, strike(0.002f, 9, 0.9f), 0.8f);
             for (float f : {370.0f, 590.0f, 830.0f, 1270.0f})
                 s.tone(constant(f), [f](float t) { return (300 / f) * 0.35f * strike(0.001f, 12)(t) * (1 + std::sin(kTau * 23 * t)); });
             return s.finish(0.9f);
         }}},
        {"crash", {0.5f, [] {
             Synth s(0.5f);
             s.noiseBurst([](float t) { return decay(t, 9); }, 0.4f);
             s.tone([](float t) { return 70 - 30 * t; }, [](float t) { return decay(t, 10) * 0.7f; });
             return s.finish();
         }}},
        // ---- people ----
        {"step", {0.12f, [] {
             Synth s(0.12f);
             s.noiseBurst([](float t) { return decay(t, 45) * 0.7f; }, 0.2f);
             return s.finish();
         }}},
        {"footstep_grass", {0.18f, [] {
             // Softer and brighter than a step on stone: blades brushing, little thump.
             Synth s(0.18f, 5151);
             s.bandNoise(3500, 0.8f, [](float t) { return 0.6f * strike(0.02f, 25)(t); });
             s.noiseBurst([](float t) { return 0.2f * strike(0.01f, 40)(t); }, 0.1f);
             return s.finish();
         }}},
        {"voice_greet", {0.6f, [] {
             // "He-llo": two syllables, the second higher and falling.
             Synth s(0.6f);
             s.voice(path({{0, 190}, {0.2f, 210}, {0.3f, 240}, {0.55f, 175}}),
                     vowels({{0, kVowelE}, {0.18f, kVowelE}, {0.32f, kVowelO}}),
                     [](float t) { return 0.8f * (syllable(0.02f, 0.18f)(t) + syllable(0.24f, 0.56f, 0.05f)(t)); });
             return s.finish();
         }}},
        {"voice_gesture", {0.45f, [] {
             // "Hm?": a closed vowel with the pitch rising as in a question.
             Synth s(0.45f);
             s.voice(path({{0, 150}, {0.4f, 235}}), vowels({{0, kVowelU}}), [](float t) { return 0.7f * syllable(0.02f, 0.42f, 0.06f)(t); });
             return s.finish();
         }}},
        {"voice_angry", {0.65f, [] {
             // "Hey! Hey!": loud, low and rough.
             Synth s(0.65f, 909);
             s.voice(path({{0, 150}, {0.25f, 125}, {0.33f, 160}, {0.6f, 120}}), vowels({{0, kVowelA}, {0.2f, kVowelE}, {0.33f, kVowelA}, {0.55f, kVowelE}}),
                     [](float t) { return 1.1f * (syllable(0.01f, 0.24f)(t) + syllable(0.33f, 0.6f)(t)); }, 0.18f);
             return s.finish(0.9f);
         }}},
        {"death_cry", {0.9f, [] {
             Synth s(0.9f);
             s.tone([](float t) { return 520 - 300 * t + 25 * std::sin(kTau * 7 * t); },
                    [](float t) { return 0.45f * fadeEdges(t, 0.9f, 0.06f); }, 1.0f);
             return s.finish();
         }}},
        {"death_cry_1", {1.0f, [] {
             // "Aaah": a scream falling away, shaking.
             Synth s(1.0f, 313);
             s.voice([](float t) { return 330 - 170 * t + 14 * std::sin(kTau * 6 * t); }, vowels({{0, kVowelA}, {0.8f, kVowelO}}),
                     [](float t) { return 1.0f * syllable(0.01f, 0.97f, 0.08f)(t); }, 0.12f);
             return s.finish(0.9f);
         }}},
        {"death_cry_2", {0.8f, [] {
             // "Oh!": a gasp cut short, then a groan.
             Synth s(0.8f, 4242);
             s.voice(path({{0, 280}, {0.15f, 240}, {0.3f, 150}, {0.75f, 110}}), vowels({{0, kVowelO}, {0.3f, kVowelU}}),
                     [](float t) { return syllable(0.0f, 0.16f, 0.01f)(t) + 0.6f * syllable(0.3f, 0.77f, 0.08f)(t); }, 0.2f);
             return s.finish(0.9f);
         }}},
        // ---- the city ----
        {"prop_break", {0.6f, [] {
             // Something light snapping and clattering down.
             Synth s(0.6f, 1717);
             s.bandNoise(1800, 1.2f, [](float t) { return 1.3f * strike(0.001f, 35)(t); });
             for (float at : {0.0f, 0.13f, 0.24f, 0.33f})
                 s.tone(constant(520 + 700 * at), [at](float t) { return t < at ? 0.0f : 0.35f * strike(0.001f, 30)(t - at); }, 0.5f);
             return s.finish();
         }}},
        {"sea", {8.0f, [] {
             // Out on the water's edge: slow deep swells, the wash of a wave and gulls crying.
             Synth s(8.6f, 4040);
             auto swell = [](float t) { return 0.45f + 0.4f * std::sin(kTau * t / 4.0f - 1.5707963f); };
             s.noiseBurst([swell](float t) { return 0.6f * swell(t); }, 0.05f);
             s.bandNoise(1800, 0.5f, [swell](float t) { return 0.25f * swell(t) * swell(t); });
             for (float at : {1.2f, 1.55f, 5.1f}) {
                 // A gull: a harsh falling cry of a few harmonics.
                 s.partials([at](float t) { return 1500 - 500 * std::clamp((t - at) / 0.3f, 0.0f, 1.0f); },
                            [at](float t) { return 0.18f * syllable(at, at + 0.3f, 0.04f)(t); }, {1, 0.6f, 0.3f});
             }
             s.foldLoop(8.0f);
             return s.finish(1.1f);
         }}},
        {"surf", {8.0f, [] {
             // Two waves in a loop: each swells, breaks with a hiss and runs back.
             Synth s(8.6f, 808);
             auto wave = [](float t) {
                 const float u = std::fmod(t, 4.0f) / 4.0f;
                 return u < 0.45f ? 0.25f + 0.75f * u / 0.45f : 0.25f + 0.75f * std::exp(-(u - 0.45f) * 6);
             };
             s.noiseBurst([wave](float t) { return 0.9f * wave(t); }, 0.04f);
             s.bandNoise(3000, 0.5f, [wave](float t) { return 0.5f * wave(t) * wave(t); });
             s.foldLoop(8.0f);
             return s.finish(1.1f);
         }}},
        {"ambient_city", {6.0f, [] {
             // Far traffic: a low roar that swells as cars pass, under a faint hiss of tyres.
             Synth s(6.5f, 606);
             s.bandNoise(120, 0.6f, [](float t) { return 1.2f * (0.7f + 0.3f * std::sin(kTau * t / 3.0f)); });
             s.bandNoise(700, 0.7f, [](float t) { return 0.3f * (0.6f + 0.4f * std::sin(kTau * t / 2.0f + 2)); });
             s.bandNoise(2500, 0.5f, constant(0.08f));
             s.foldLoop(6.0f);
             return s.finish(0.9f);
         }}},
        {"ambient_park", {6.0f, [] {
             // Leaves in a light wind and birds singing now and then.
             Synth s(6.5f, 1234);
             s.bandNoise(900, 0.5f, [](float t) { return 0.18f * (0.7f + 0.3f * std::sin(kTau * t / 6.5f)); });
             birdPhrase(s, 0.4f, 3200, 5, 7);
             birdPhrase(s, 2.1f, 4100, 3, 11);
             birdPhrase(s, 3.3f, 2700, 6, 13);
             birdPhrase(s, 4.9f, 3700, 4, 17);
             s.foldLoop(6.0f);
             return s.finish();
         }}},
        {"fountain", {3.0f, [] {
             // Water falling into water: splashes of every size, and a low burble.
             Synth s(3.3f, 999);
             Biquad hi = Biquad::bandPass(2600, 0.6f), lo = Biquad::bandPass(350, 1.0f);
             float flutter = 0;
             for (size_t i = 0; i < s.s.size(); ++i) {
                 flutter += (std::fabs(s.noise()) - flutter) * 0.002f;
                 s.s[i] += hi(s.noise()) * (0.5f + 0.8f * flutter) + lo(s.noise()) * 0.5f;
             }
             s.foldLoop(3.0f);
             return s.finish();
         }}},
    };
    return m;
}
}  // namespace

ClipLibrary& ClipLibrary::instance() {
    static ClipLibrary lib;
    return lib;
}

std::vector<std::string> ClipLibrary::names() {
    std::vector<std::string> out;
    for (const auto& [n, m] : makers()) out.push_back(n);
    return out;
}

float ClipLibrary::lengthOf(const std::string& name) {
    auto m = makers().find(name);
    return m == makers().end() ? 0.0f : m->second.seconds;
}

const AudioClip* ClipLibrary::find(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return &it->second;
    auto m = makers().find(name);
    if (m == makers().end()) return nullptr;
    return &(clips_[name] = m->second.make());
}

}  // namespace tv
