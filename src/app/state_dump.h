#pragma once
// A state dump: everything a test or a replay checks from outside, as one JSON document. Every
// object (path, name, tag, active flags, world position and Euler rotation) with the registered
// fields of its components, the texts of the labels, the log so far, the store's content, and
// the frame count and game time, the language and application id the game was given, and the
// web addresses it asked to open.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace tv {

class Engine;

nlohmann::json stateDump(Engine& engine);

/// Floats widened to double, written back in their shortest form (0.1f as 0.1, not
/// 0.10000000149011612), everywhere in `j`.
void tidyFloats(nlohmann::json& j);

/// Written atomically: a reader never sees half a dump.
bool writeStateDump(Engine& engine, const std::filesystem::path& file, std::string& error);

}  // namespace tv
