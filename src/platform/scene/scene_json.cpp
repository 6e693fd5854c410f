/*
 * Runs the JSON parser with the scene depth limit and turns its fault into a refused result,
 * putting "malformed JSON" only before faults of the Malformed kind.
 */
#include "platform/scene/scene_json.h"

#include "platform/base/json_text.h"
#include "platform/scene/load_fault.h"

namespace tv {

bool parseSceneJson(std::string_view text, nlohmann::json& out, SceneLoadResult& result) {
    JsonTextFault fault = parseJsonText(text, out, {.maxDepth = kMaxJsonDepth});
    if (!fault) return true;
    if (fault.kind == JsonTextFault::Kind::Malformed) fault.message = "malformed JSON " + fault.message;
    return refuse(result, "", "", std::move(fault.message));
}

}  // namespace tv
