#pragma once
// The last check of a scene file: what each component's class needs beyond its own fields (a
// body beside it, wheels below it, one limit against another), on the finished description, so
// objects placed under a parent count where they land.
#include "platform/scene/scene_desc.h"

namespace tv {

struct SceneLoadResult;

/// False with the first unmet requirement in the result, named by object path and class.
bool checkRequirements(const SceneDesc& desc, SceneLoadResult& result);

}  // namespace tv
