#pragma once
// What the game played, as OpenAL Soft's wave backend recorded it: a 16-bit or float WAV of one
// or two channels, looked at in short stretches of time (level per channel, pitch by
// autocorrelation, the share of a frequency band).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tvtest {

struct Wave {
    int rate = 0;
    std::vector<float> left, right;  ///< -1..1; mono files fill both.
    std::string error;
    double seconds() const { return rate ? static_cast<double>(left.size()) / rate : 0; }
};

/// Reads the recording; the sizes in its header may be stale (the writer is stopped by the
/// process ending), so the data runs to the end of the file.
inline Wave readWave(const std::string& bytes) {
    Wave w;
    auto u16 = [&](size_t at) { return static_cast<uint32_t>(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        w.error = "not a WAV file";
        return w;
    }
    int channels = 0, bits = 0, format = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const size_t len = u32(at + 4);
        if (id == "fmt ") {
            format = static_cast<int>(u16(at + 8));
            channels = static_cast<int>(u16(at + 10));
            w.rate = static_cast<int>(u32(at + 12));
            bits = static_cast<int>(u16(at + 22));
            if (format == 0xFFFE && len >= 26) format = static_cast<int>(u16(at + 32));  // extensible: its sub-format
        } else if (id == "data") {
            at += 8;
            break;
        }
        at += 8 + len;
    }
    if (channels < 1 || w.rate <= 0 || (bits != 16 && !(bits == 32 && format == 3))) {
        w.error = "unexpected format: " + std::to_string(channels) + " channels, " + std::to_string(bits) + " bits";
        return w;
    }
    const size_t frame = static_cast<size_t>(channels * bits / 8);
    for (; at + frame <= bytes.size(); at += frame) {
        float v[2] = {0, 0};
        for (int c = 0; c < std::min(channels, 2); ++c) {
            const size_t p = at + static_cast<size_t>(c * bits / 8);
            if (bits == 16) {
                v[c] = static_cast<float>(static_cast<int16_t>(u16(p))) / 32768.0f;
            } else {
                const uint32_t raw = u32(p);
                std::memcpy(&v[c], &raw, 4);
            }
        }
        w.left.push_back(v[0]);
        w.right.push_back(channels > 1 ? v[1] : v[0]);
    }
    return w;
}

inline double decibels(double rms) { return 20 * std::log10(std::max(rms, 1e-9)); }

/// A stretch [from, to) seconds of the recording, mixed to mono where it asks for one signal.
struct Stretch {
    const Wave& w;
    size_t a, b;
    Stretch(const Wave& wave, double from, double to)
        : w(wave),
          a(std::min(wave.left.size(), static_cast<size_t>(std::max(0.0, from) * wave.rate))),
          b(std::min(wave.left.size(), static_cast<size_t>(std::max(0.0, to) * wave.rate))) {}
    std::vector<float> mono() const {
        std::vector<float> m;
        for (size_t i = a; i < b; ++i) m.push_back((w.left[i] + w.right[i]) / 2);
        return m;
    }
    double rms(const std::vector<float>& ch) const {
        double s = 0;
        for (size_t i = a; i < b; ++i) s += double(ch[i]) * ch[i];
        return b > a ? std::sqrt(s / double(b - a)) : 0;
    }
    double leftDb() const { return decibels(rms(w.left)); }
    double rightDb() const { return decibels(rms(w.right)); }
    double db() const { return decibels(std::sqrt((rms(w.left) * rms(w.left) + rms(w.right) * rms(w.right)) / 2)); }
    float peak() const {
        float p = 0;
        for (size_t i = a; i < b; ++i) p = std::max({p, std::fabs(w.left[i]), std::fabs(w.right[i])});
        return p;
    }
    /// The loudest `seconds` inside, in dB: a hit shows here even over a steady engine.
    double loudestBurstDb(double seconds = 0.01) const {
        const size_t n = std::max<size_t>(2, static_cast<size_t>(w.rate * seconds));
        double best = -200;
        for (size_t i = a; i + n <= b; i += n / 2) best = std::max(best, Stretch(w, double(i) / w.rate, double(i + n) / w.rate).db());
        return best;
    }
    /// Share of the energy between lowHz and highHz (two-pole band-pass, 0..1).
    double bandShare(double lowHz, double highHz) const {
        const std::vector<float> m = mono();
        const double centre = std::sqrt(lowHz * highHz), q = centre / (highHz - lowHz);
        const double wc = 2 * M_PI * centre / w.rate, alpha = std::sin(wc) / (2 * q), a0 = 1 + alpha;
        const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2 * std::cos(wc) / a0, a2 = (1 - alpha) / a0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0, band = 0, all = 0;
        for (float x : m) {
            const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            band += y * y;
            all += double(x) * x;
        }
        return all > 0 ? band / all : 0;
    }
    /// The fundamental in Hz between 20 and 400 by autocorrelation of the low frequencies (the
    /// first lag that comes near the best, so a period of two cycles does not win), or 0 when
    /// nothing repeats.
    double pitchHz() const {
        // Low-pass and take every 8th sample: enough for a fundamental below 400 Hz.
        const std::vector<float> m = mono();
        std::vector<double> d;
        double l1 = 0, l2 = 0;
        for (size_t i = 0; i < m.size(); ++i) {
            l1 += (m[i] - l1) * 0.08;
            l2 += (l1 - l2) * 0.08;
            if (i % 8 == 0) d.push_back(l2);
        }
        const double rate = w.rate / 8.0;
        const size_t minLag = static_cast<size_t>(rate / 400), maxLag = static_cast<size_t>(rate / 20);
        if (d.size() < maxLag * 2) return 0;
        std::vector<double> r(maxLag + 1, 0);
        double best = 0;
        for (size_t lag = minLag; lag <= maxLag; ++lag) {
            double s = 0, e1 = 0, e2 = 0;
            for (size_t i = 0; i + lag < d.size(); ++i) {
                s += d[i] * d[i + lag];
                e1 += d[i] * d[i];
                e2 += d[i + lag] * d[i + lag];
            }
            r[lag] = e1 > 0 && e2 > 0 ? s / std::sqrt(e1 * e2) : 0;
            best = std::max(best, r[lag]);
        }
        if (best < 0.5) return 0;
        for (size_t lag = minLag + 1; lag < maxLag; ++lag) {
            if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) return rate / double(lag);
        }
        return 0;
    }
};

}  // namespace tvtest
