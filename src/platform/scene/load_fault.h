#pragma once
// The one way the loader's stages record a refused file.
#include <string>

#include "platform/scene/scene_loader.h"

namespace tv {

/// Fills the fault into `result`; returns false so a stage can `return refuse(...)`.
inline bool refuse(SceneLoadResult& result, std::string objectPath, std::string field, std::string message) {
    result.ok = false;
    result.objectPath = std::move(objectPath);
    result.field = std::move(field);
    result.message = std::move(message);
    return false;
}

}  // namespace tv
