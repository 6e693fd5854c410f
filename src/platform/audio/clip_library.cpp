#include "platform/audio/clip_library.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/audio/audio_math.h"

namespace tv {

namespace {
constexpr int kRate = 22050;
constexpr float kTau = 6.2831853f;

struct Synth {
    std::vector<float> s;
    uint32_t noiseSeed = 22222;
    explicit Synth(float seconds) : s(static_cast<size_t>(seconds * kRate), 0.0f) {}
    float t(size_t i) const { return static_cast<float>(i) / kRate; }
    float noise() {
        noiseSeed = noiseSeed * 1664525u + 1013904223u;
        return static_cast<float>(noiseSeed >> 8) / 8388608.0f - 1.0f;
    }
    // A tone whose frequency and loudness follow functions of time.
    void tone(const std::function<float(float)>& freq, const std::function<float(float)>& amp, float harmonics = 0) {
        float phase = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            const float tt = t(i);
            phase += kTau * freq(tt) / kRate;
            float v = std::sin(phase);
            if (harmonics > 0) v += harmonics * (std::sin(2 * phase) * 0.5f + std::sin(3 * phase) * 0.33f);
            s[i] += v * amp(tt);
        }
    }
    void noiseBurst(const std::function<float(float)>& amp, float smooth) {
        float lp = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            lp += (noise() - lp) * smooth;  // one-pole low pass: lower smooth, darker noise
            s[i] += lp * amp(t(i));
        }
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

using Maker = AudioClip (*)();
const std::map<std::string, Maker>& makers() {
    static const std::map<std::string, Maker> m = {
        {"click", [] {
             Synth s(0.06f);
             s.tone([](float) { return 1800.0f; }, [](float t) { return decay(t, 90) * 0.6f; });
             s.noiseBurst([](float t) { return decay(t, 140) * 0.5f; }, 0.5f);
             return s.finish();
         }},
        {"horn", [] {
             Synth s(0.8f);
             for (float f : {392.0f, 494.0f})
                 s.tone([f](float) { return f; }, [](float t) { return 0.32f * fadeEdges(t, 0.8f, 0.03f); }, 0.8f);
             return s.finish();
         }},
        {"door_open", [] {
             Synth s(0.45f);
             s.tone([](float t) { return 300 + 500 * t; }, [](float t) { return 0.25f * fadeEdges(t, 0.45f, 0.05f); }, 0.6f);
             s.noiseBurst([](float t) { return 0.5f * decay(t, 25); }, 0.3f);
             return s.finish();
         }},
        {"door_close", [] {
             Synth s(0.35f);
             s.tone([](float t) { return 95 - 40 * t; }, [](float t) { return decay(t, 14) * fadeEdges(t, 0.35f, 0.004f); });
             s.noiseBurst([](float t) { return decay(t, 40) * 0.8f; }, 0.15f);
             return s.finish();
         }},
        {"coin", [] {
             Synth s(0.6f);
             s.tone([](float) { return 1318.5f; }, [](float t) { return t < 0.08f ? decay(t, 8) * 0.5f : 0.0f; });
             s.tone([](float) { return 1975.5f; }, [](float t) { return t >= 0.08f ? decay(t - 0.08f, 6) * 0.5f : 0.0f; });
             return s.finish();
         }},
        {"notification", [] {
             Synth s(0.55f);
             const float notes[3] = {659.3f, 784.0f, 1046.5f};
             s.tone([notes](float t) { return notes[std::min(2, static_cast<int>(t / 0.15f))]; },
                    [](float t) { return 0.45f * decay(std::fmod(t, 0.15f), 10) * fadeEdges(t, 0.55f); });
             return s.finish();
         }},
        {"engine", [] {
             // A whole number of cycles in one second so the loop is seamless.
             Synth s(1.0f);
             s.tone([](float) { return 55.0f; }, [](float t) { return 0.45f + 0.05f * std::sin(kTau * 6 * t); }, 1.2f);
             s.tone([](float) { return 110.0f; }, [](float) { return 0.2f; });
             return s.finish(0.7f);
         }},
        {"nitro", [] {
             Synth s(1.0f);
             s.noiseBurst([](float) { return 0.9f; }, 0.6f);
             s.tone([](float) { return 80.0f; }, [](float) { return 0.25f; });
             return s.finish(0.7f);
         }},
        {"death_cry", [] {
             Synth s(0.9f);
             s.tone([](float t) { return 520 - 300 * t + 25 * std::sin(kTau * 7 * t); },
                    [](float t) { return 0.45f * fadeEdges(t, 0.9f, 0.06f); }, 1.0f);
             return s.finish();
         }},
        {"sea", [] {
             Synth s(4.0f);
             s.noiseBurst([](float t) { return 0.5f + 0.4f * std::sin(kTau * t / 4.0f - 1.5707963f); }, 0.05f);
             return s.finish(1.2f);
         }},
        {"crash", [] {
             Synth s(0.5f);
             s.noiseBurst([](float t) { return decay(t, 9); }, 0.4f);
             s.tone([](float t) { return 70 - 30 * t; }, [](float t) { return decay(t, 10) * 0.7f; });
             return s.finish();
         }},
        {"step", [] {
             Synth s(0.12f);
             s.noiseBurst([](float t) { return decay(t, 45) * 0.7f; }, 0.2f);
             return s.finish();
         }},
        {"cash", [] {
             Synth s(0.7f);
             s.tone([](float) { return 2093.0f; }, [](float t) { return decay(t, 7) * 0.35f; });
             s.tone([](float) { return 2637.0f; }, [](float t) { return t > 0.1f ? decay(t - 0.1f, 7) * 0.35f : 0.0f; });
             s.noiseBurst([](float t) { return decay(t, 60) * 0.3f; }, 0.7f);
             return s.finish();
         }},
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

const AudioClip* ClipLibrary::find(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return &it->second;
    auto m = makers().find(name);
    if (m == makers().end()) return nullptr;
    return &(clips_[name] = m->second());
}

}  // namespace tv
