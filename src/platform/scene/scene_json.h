#pragma once
// The text stage of scene loading: JSON syntax with line and column, and a nesting limit so
// that no later step recurses without bound on hostile input.
#include <string_view>

#include <nlohmann/json.hpp>

namespace tv {

struct SceneLoadResult;

/// Deepest nesting of JSON arrays and objects a scene file may have. Object nesting is
/// limited further by the loader; this bound keeps field values small too.
constexpr int kMaxJsonDepth = 200;

/// Parses `text` into `out`; false with the fault (and its line and column) in `result`.
bool parseSceneJson(std::string_view text, nlohmann::json& out, SceneLoadResult& result);

}  // namespace tv
