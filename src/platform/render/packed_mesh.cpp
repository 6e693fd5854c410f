/*
 * Carries a mesh from JSON into the mesh library in three steps. The field traits hand the raw
 * JSON to the checker and then to the unpacker, which builds flat shaded triangles and their
 * bounds. On awake the component adds the finished mesh to the library under its name. The
 * unpacker does no checks of its own, so it depends on the checker having accepted the same data.
 */
#include "platform/render/packed_mesh.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/base/log.h"
#include "platform/scene/component_schema.h"
#include "platform/render/mesh_library.h"
#include "platform/render/render_resources.h"
#include "platform/scene/game_object.h"

namespace tv {

using nlohmann::json;

namespace {
// A mesh far beyond anything the game draws is a broken file, not a model.
constexpr size_t kMaxNumbers = 3u << 20;
}  // namespace

// Tests run from the outer shape inwards and stop at the first fault: keys, then list lengths,
// then single elements. The size limit comes before the loops, so an oversized list is refused
// without being scanned.
std::string checkPackedMesh(const json& j) {
    if (!j.is_object()) return "expected a mesh {\"v\": [x, y, z, ...], \"t\": [a, b, c, ...]}";
    for (const auto& [key, value] : j.items()) {
        if (key != "v" && key != "t") return "unknown key '" + key + "' in a mesh; expected v and t";
    }
    const auto v = j.find("v"), t = j.find("t");
    if (v == j.end() || !v->is_array()) return "v: expected a list of corner coordinates x, y, z, ...";
    if (t == j.end() || !t->is_array()) return "t: expected a list of triangle corners a, b, c, ...";
    if (v->empty() || v->size() % 3 != 0)
        return "v: expected whole x, y, z triples, got " + std::to_string(v->size()) + " numbers";
    if (t->empty() || t->size() % 3 != 0)
        return "t: expected whole triangles (index triples), got " + std::to_string(t->size()) + " indices";
    if (v->size() > kMaxNumbers || t->size() > kMaxNumbers) return "the mesh is larger than any the game draws";
    for (size_t i = 0; i < v->size(); ++i) {
        const json& x = (*v)[i];
        // The type test must come first, since get<double>() throws on a value that is not a
        // number.
        if (!x.is_number() || !std::isfinite(x.get<double>()) || std::abs(x.get<double>()) > 1e6)
            return "v: element " + std::to_string(i) + " is not a coordinate";
    }
    const size_t corners = v->size() / 3;
    for (size_t i = 0; i < t->size(); ++i) {
        const json& k = (*t)[i];
        // The library stores whole numbers as signed or unsigned, so each kind is read in its own
        // type; a negative index read as unsigned would wrap. With 9 coordinates there are 3
        // corners: 2 passes, while 3 and -1 are refused.
        if (!k.is_number_integer() || (k.is_number_unsigned() ? k.get<uint64_t>() >= corners
                                                             : k.get<int64_t>() < 0 || uint64_t(k.get<int64_t>()) >= corners))
            return "t: triangle " + std::to_string(i / 3) + " uses vertex " + k.dump() + " of " + std::to_string(corners);
    }
    return "";
}

PackedMeshData unpackMesh(const json& j) {
    PackedMeshData out;
    const json& v = j["v"];
    const json& t = j["t"];
    // Counts the corners listed in the data, however many triangles share them: a cube given as 24
    // numbers reports 8.
    out.vertexCount = v.size() / 3;
    // Index 2 reads numbers 6, 7 and 8 of the flat list.
    auto corner = [&](size_t k) {
        const size_t i = t[k].get<size_t>() * 3;
        return Vec3(v[i].get<float>(), v[i + 1].get<float>(), v[i + 2].get<float>());
    };
    for (size_t k = 0; k + 2 < t.size(); k += 3) out.mesh.addTriangle(corner(k), corner(k + 1), corner(k + 2));
    out.mesh.computeBounds();
    return out;
}

void PackedMesh::awake() {
    MeshLibrary* lib = meshLibrary(scene());
    if (!lib) return;
    if (meshName.empty()) {
        log().error("PackedMesh on '" + gameObject().path() + "': meshName is empty");
        return;
    }
    // Passes a copy, so `data` stays intact for state dumps.
    lib->add(meshName, data.mesh);
}

// Scene files give the mesh as its own JSON form; dumps show its size, not its numbers.
namespace detail {
// This specialization has to stand before describe, which uses it when it binds `data`.
template <>
struct FieldTraits<PackedMeshData> {
    static FieldType type() {
        FieldType t{FieldKind::Data};
        t.checkData = [](const nlohmann::json& j) { return checkPackedMesh(j); };
        t.setData = [](void* v, const nlohmann::json& j) { *static_cast<PackedMeshData*>(v) = unpackMesh(j); };
        t.dumpData = [](const void* v) -> nlohmann::json {
            const auto& m = *static_cast<const PackedMeshData*>(v);
            return std::to_string(m.vertexCount) + " vertices, " + std::to_string(m.mesh.triangleCount()) + " triangles";
        };
        return t;
    }
};
}  // namespace detail

void PackedMesh::describe(ComponentSchema<PackedMesh>& s) {
    s.field("meshName", &PackedMesh::meshName).field("data", &PackedMesh::data);
}

TV_REGISTER_COMPONENT(PackedMesh)

}  // namespace tv
