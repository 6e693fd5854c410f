#pragma once
// A mesh described in scene data (a car body, a ramp): renderers use it by `meshName`.
#include <string>
#include <vector>

#include "platform/scene/component_decl.h"

namespace tv {

class MeshShape : public Component {
public:
    std::string meshName;
    std::vector<Vec3> vertices;
    /// Index triples into `vertices`, clockwise seen from outside.
    std::vector<int> triangles;

    void awake() override;
    static void describe(ComponentSchema<MeshShape>& s);
};

/// Sets a named material's colour and flags from scene data.
class MaterialDefinition : public Component {
public:
    std::string materialName;
    Color color{1, 1, 1, 1};
    bool overlay = false;
    bool unlit = false;
    /// 0 plain, 1 windows, 2 glass wall, 3 shop fronts, 4 stripes (see MaterialPattern).
    int pattern = 0;
    float patternWidth = 3;   ///< Metres per window bay.
    float patternHeight = 4;  ///< Metres per floor.

    void awake() override;
    static void describe(ComponentSchema<MaterialDefinition>& s);
};

}  // namespace tv
