#pragma once
// Lets scene files set Vec2 fields of interface components as [x, y].
#include "platform/scene/component_registry.h"

namespace tv::detail {

template <>
struct FieldTraits<Vec2> {
    // The registry has no two-number kind; Vec3 is the nearest for describing the field.
    static FieldType type() { return {FieldKind::Vec3}; }
    static std::string check(const nlohmann::json& j) { return checkVec(j, 2, 2); }
    static void assign(Vec2& v, const nlohmann::json& j, RefResolver&) { v = {j[0].get<float>(), j[1].get<float>()}; }
    static nlohmann::json dump(const Vec2& v) { return {v.x, v.y}; }
};

}  // namespace tv::detail
