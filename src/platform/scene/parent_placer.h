#pragma once
// Puts the roots of a scene file that name a "parent" under that object. Generated content
// (roads, spawn points) lists its objects flat and hangs them into the hand-made tree.
#include <string>
#include <vector>

#include "platform/scene/scene_desc.h"

namespace tv {

struct SceneLoadResult;

/// Deepest nesting of objects, counting a root as 1. Deeper trees are refused rather than
/// risk the recursion of building, paths and transforms. [Limit: well below kMaxJsonDepth / 2]
constexpr uint32_t kMaxObjectDepth = 64;

class ParentPlacer {
public:
    struct Parented {
        ObjectDesc desc;
        std::string parentPath;  ///< As written in the file.
    };

    explicit ParentPlacer(SceneLoadResult& result) : result_(result) {}

    /// Moves every entry of `pending` under its parent among `roots`; false with the first
    /// fault in the result: a parent that is not there, a cycle, a clash of names, or depth.
    bool place(std::vector<Parented>& pending, std::vector<ObjectDesc>& roots);

private:
    bool reportUnplaced(const std::vector<Parented>& pending, const std::vector<bool>& placed);
    bool fail(std::string objectPath, std::string field, std::string message);

    SceneLoadResult& result_;
};

}  // namespace tv
