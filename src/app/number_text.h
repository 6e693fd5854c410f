#pragma once
// Strict reading of numbers typed by people (command line, scripts): the whole text must be the
// number, in plain decimal, so "1.5s", "0x10" or "nan" are refused rather than half-read.
#include <cstdint>
#include <string>
#include <string_view>

namespace tv {

bool parseInt(std::string_view text, int& out);
bool parseUint64(std::string_view text, uint64_t& out);
/// A finite decimal number ("2", "-0.5", "1e3").
bool parseDouble(std::string_view text, double& out);
/// A finite number that also fits a float.
bool parseFloat(std::string_view text, float& out);

/// Shortest text that reads back as the same float (0.1f gives "0.1").
std::string formatFloat(float value);

}  // namespace tv
