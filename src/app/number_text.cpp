/*
 * Wraps std::from_chars and std::to_chars, which ignore the locale, so that a failed read returns
 * false and leaves the caller's variable as it was.
 */
#include "app/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tv {

namespace {
template <class T>
bool parseEntire(std::string_view text, T& out) {
    if (text.empty()) return false;
    T value{};
    const std::from_chars_result r = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports success for the "1.5" in "1.5s", so the end pointer must be compared too.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    out = value;
    return true;
}
}  // namespace

bool parseInt(std::string_view text, int& out) { return parseEntire(text, out); }

bool parseUint64(std::string_view text, uint64_t& out) { return parseEntire(text, out); }

bool parseDouble(std::string_view text, double& out) {
    double v = 0;
    // from_chars also accepts "inf" and "nan"; isfinite turns them away.
    if (!parseEntire(text, v) || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool parseFloat(std::string_view text, float& out) {
    double v = 0;
    // Checked while still a double, because casting a value beyond float's range is undefined.
    if (!parseDouble(text, v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(v);
    return true;
}

std::string formatFloat(float value) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

}  // namespace tv
