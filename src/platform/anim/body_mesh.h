#pragma once
// A person's body built by code on the shared rig from a short description: build, hair,
// clothes and colours. Every vertex follows up to two bones, so elbows, knees and the waist
// bend smoothly. Colours are slots the renderer fills from the description, so two people of
// one build share a mesh and differ only in colours.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/math.h"

namespace tv {

struct Rig;

enum BodySlot : int { kSlotSkin, kSlotHair, kSlotTop, kSlotBottom, kSlotShoes, kSlotDark, kSlotLips, kBodySlots };

struct BodyDescription {
    std::string name;
    float height = 1.75f;     ///< Metres; the rig is scaled to it. [1.2..2.2]
    float shoulders = 1;      ///< Widths and girths as factors of an average build. [0.6..1.6]
    float hips = 1;
    float belly = 0;          ///< Forward bulge at the waist, metres. [0..0.2]
    float limbs = 1;          ///< Girth of arms and legs. [0.6..1.6]
    float bust = 0;           ///< Metres. [0..0.1]
    std::string hair = "short";    ///< "short", "long", "ponytail", "bald".
    std::string top = "tshirt";    ///< "tshirt", "longsleeve", "dress".
    std::string bottom = "trousers";  ///< "trousers", "shorts", "skirt".
    std::array<Vec3, kBodySlots> colors{};

    /// Key of the mesh: descriptions that differ only in colours share it.
    std::string shapeKey() const;
};

struct SkinnedVertex {
    Vec3 position;
    Vec3 normal;
    float slot = 0;
    std::array<uint8_t, 4> joints{};
    std::array<float, 4> weights{};
};

struct SkinnedMeshData {
    std::vector<SkinnedVertex> vertices;
    std::vector<uint32_t> indices;
    Vec3 boundsMin{0}, boundsMax{0};
};

/// Empty text on success, else what is wrong.
std::string loadBody(const nlohmann::json& j, BodyDescription& out);
/// In rig space (the rig's own height); scale by height / rigHeight(rig) to place it. `low`
/// is the far and shadow version: fewer rings and sides, no face.
SkinnedMeshData buildBodyMesh(const Rig& rig, const BodyDescription& body, bool low = false);
/// Top of the head of the rig at rest.
float rigHeight(const Rig& rig);

}  // namespace tv
