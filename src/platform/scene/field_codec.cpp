/*
 * Checks, assigns and dumps component fields as JSON, working from a field's kind and address
 * rather than its class. checkField comes first: it looks at the JSON alone and returns an empty
 * text or what is wrong. assignField then writes into a live component and repeats none of those
 * checks, so it must only get JSON that has passed. Path texts become references only during
 * assignment, through the RefResolver. dumpField goes the other way and also reads shared fields.
 * These three unroll arrays, while the scalar helpers see one value at a time.
 */
#include "platform/scene/field_codec.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/scene/game_object.h"

namespace tv {

namespace detail {

using nlohmann::json;

namespace {
// Converting a double beyond the float range to float is undefined.
bool fitsFloat(double v) { return std::isfinite(v) && std::abs(v) <= std::numeric_limits<float>::max(); }
}  // namespace

// Returns an empty text when the number fits the field's storage. A whole number must be written
// as one: 2 passes, 2.0 is stored as a floating-point value and is refused.
std::string checkNumber(const json& j, bool integral) {
    if (integral) {
        if (!j.is_number_integer()) return "expected a whole number";
        // Unsigned values are compared as uint64_t, since reading 18446744073709551615 as int64_t
        // would give -1 and slip through the range test.
        if (j.is_number_unsigned() ? j.get<uint64_t>() > 2147483647ull
                                   : (j.get<int64_t>() < -2147483648ll || j.get<int64_t>() > 2147483647ll))
            return "number out of the 32-bit range";
        return "";
    }
    if (!j.is_number()) return "expected a number";
    if (!std::isfinite(j.get<double>())) return "expected a finite number";
    if (!fitsFloat(j.get<double>())) return "the number is beyond the float range";
    return "";
}

// Both bounds are inclusive; equal bounds ask for an exact length and only change the wording of
// the message. Numbers must also fit a float, because the parsers narrow them without looking.
std::string checkVec(const json& j, size_t minN, size_t maxN) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN) {
        return minN == maxN ? "expected an array of " + std::to_string(minN) + " numbers"
                            : "expected an array of " + std::to_string(minN) + " to " + std::to_string(maxN) + " numbers";
    }
    for (const auto& e : j) {
        if (!e.is_number() || !std::isfinite(e.get<double>())) return "expected numbers in the array";
        if (!fitsFloat(e.get<double>())) return "a number in the array is beyond the float range";
    }
    return "";
}

namespace {
// Gives 0 to 15, or -1 for a character that is no hex digit; checkColor relies on the -1,
// parseColor assumes it cannot occur.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// Takes either a hex text or an array of 3 or 4 numbers. Array channels are not held to 0..1 here.
std::string checkColor(const json& j) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return "expected a colour \"#rrggbb\" or \"#rrggbbaa\"";
        for (size_t i = 1; i < s.size(); ++i) {
            if (hexDigit(s[i]) < 0) return "expected hexadecimal digits in the colour";
        }
        return "";
    }
    return checkVec(j, 3, 4);
}

// Needs JSON that passed checkColor, since it indexes without testing lengths. "#ff8000" gives r =
// 255/255 = 1, g = 128/255, about 0.502, and b = 0. Without an alpha part, both forms come out
// opaque.
Color parseColor(const json& j) {
    Color c;
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        auto byte = [&](size_t i) { return (hexDigit(s[i]) * 16 + hexDigit(s[i + 1])) / 255.0f; };
        c.r = byte(1);
        c.g = byte(3);
        c.b = byte(5);
        c.a = s.size() == 9 ? byte(7) : 1.0f;
        return c;
    }
    c.r = j[0].get<float>();
    c.g = j[1].get<float>();
    c.b = j[2].get<float>();
    c.a = j.size() > 3 ? j[3].get<float>() : 1.0f;
    return c;
}

Vec3 parseVec3(const json& j) { return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; }

// Null is a valid way to say "no target". Only the form is judged here; whether the path leads
// anywhere is the resolver's matter at assignment.
std::string checkRef(const json& j) {
    if (j.is_null()) return "";
    if (!j.is_string() || j.get<std::string>().empty()) return "expected a path text or null";
    return "";
}

// Both keys are optional, so {} passes, but an unknown key is refused so that a misspelt one is
// not silently ignored.
std::string checkPoint(const json& j) {
    if (!j.is_object()) return "expected {\"position\": [x, y, z], \"rotation\": [x, y, z]}";
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "position" && it.key() != "rotation") return "unknown key '" + it.key() + "' in a point";
        std::string e = checkVec(it.value(), 3, 3);
        if (!e.empty()) return it.key() + ": " + e;
    }
    return "";
}

// A key that is absent leaves that part at ScenePoint's own default.
ScenePoint parsePoint(const json& j) {
    ScenePoint p;
    if (j.contains("position")) p.position = parseVec3(j["position"]);
    if (j.contains("rotation")) p.rotation = parseVec3(j["rotation"]);
    return p;
}

std::string checkBinding(const json& j) {
    // Shape only; the loader checks targets, classes and operations once objects exist.
    if (!j.is_array()) return "expected an array of calls";
    // Stops at the first bad call and names its index from 0: if the second entry lacks its
    // target, the text is "call 1: 'target' must be a non-empty text".
    for (size_t i = 0; i < j.size(); ++i) {
        const json& c = j[i];
        const std::string at = "call " + std::to_string(i) + ": ";
        if (!c.is_object()) return at + "expected {\"target\", \"component\", \"op\"}";
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& k = it.key();
            if (k != "target" && k != "component" && k != "op" && k != "arg" && k != "dynamic")
                return at + "unknown key '" + k + "'";
        }
        for (const char* k : {"target", "component", "op"}) {
            if (!c.contains(k) || !c[k].is_string() || c[k].get<std::string>().empty())
                return at + "'" + k + "' must be a non-empty text";
        }
        if (c.contains("arg") && !(c["arg"].is_number() || c["arg"].is_boolean() || c["arg"].is_string()))
            return at + "'arg' must be a number, a bool or a text";
        if (c.contains("dynamic") && !c["dynamic"].is_boolean()) return at + "'dynamic' must be true or false";
    }
    return "";
}

// The JSON type alone picks the argument's kind: 1 becomes an int, 1.5 a float, 3000000000 a float
// because it exceeds the int range. Fitting it to the kind the operation takes is not done here.
OpArg argFromJson(const json& a) {
    if (a.is_boolean()) return a.get<bool>();
    if (a.is_number_integer()) {
        // Beyond the int range the value stays a number rather than wrapping.
        const double d = a.get<double>();
        if (d >= -2147483648.0 && d <= 2147483647.0) return a.get<int>();
        return static_cast<float>(d);
    }
    if (a.is_number()) return a.get<float>();
    if (a.is_string()) return a.get<std::string>();
    return std::monostate{};
}

// Needs JSON that passed checkBinding. Calls keep the file's order. Targets are resolved to
// objects now, while component and operation stay as names; a missing "arg" leaves the call's
// argument at its default.
Binding parseBinding(const json& j, RefResolver& r) {
    Binding b;
    for (const auto& c : j) {
        BoundCall call;
        call.target = r.object(c["target"].get<std::string>());
        call.component = c["component"].get<std::string>();
        call.operation = c["op"].get<std::string>();
        if (c.contains("arg")) call.arg = argFromJson(c["arg"]);
        call.dynamicArg = c.value("dynamic", false);
        b.calls.push_back(std::move(call));
    }
    return b;
}

json dumpObject(const GameObject* o) { return o ? json(o->path()) : json(); }

// The form is "path#type", the object's path followed by the component's type name; no component
// gives JSON null.
json dumpComponent(const Component* c) {
    return c ? json(c->gameObject().path() + "#" + std::string(c->typeName())) : json();
}

// Writes the same keys that parseBinding reads. Optional ones appear only when they carry
// something: no "arg" for an empty argument, no "dynamic" when it is false.
json dumpBinding(const Binding& b) {
    json out = json::array();
    for (const auto& c : b.calls) {
        json e = {{"target", dumpObject(c.target)}, {"component", c.component}, {"op", c.operation}};
        std::visit(
            [&](const auto& v) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) e["arg"] = v;
            },
            c.arg);
        if (c.dynamicArg) e["dynamic"] = true;
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace detail

using nlohmann::json;

namespace {

// Judges the form of one value, for arrays one element. The switch has no default, so a new
// FieldKind needs a case here, in assignScalar and in dumpScalar; without one, this check refuses
// the value.
std::string checkScalar(const FieldType& t, const json& j) {
    switch (t.kind) {
        case FieldKind::Bool: return j.is_boolean() ? "" : "expected true or false";
        case FieldKind::Int: return detail::checkNumber(j, true);
        case FieldKind::Float: return detail::checkNumber(j, false);
        case FieldKind::String: return j.is_string() ? "" : "expected a text";
        case FieldKind::Vec2: return detail::checkVec(j, 2, 2);
        case FieldKind::Vec3: return detail::checkVec(j, 3, 3);
        case FieldKind::Color: return detail::checkColor(j);
        case FieldKind::Object:
        case FieldKind::ComponentRef:
        case FieldKind::Template: return detail::checkRef(j);
        case FieldKind::Point: return detail::checkPoint(j);
        case FieldKind::Binding: return detail::checkBinding(j);
        case FieldKind::Data: return t.checkData(j);
    }
    return "unknown field kind";
}

// Vectors are held to the limit in each of their numbers.
std::string checkLimit(const FieldRange& r, const json& j) {
    if (!r.limited()) return "";
    // With limits 0..1, [0.5, 2, 0] fails on the 2, and the message quotes the whole array rather
    // than the single number.
    if (j.is_array()) {
        for (const json& e : j) {
            if (e.is_number() && !r.contains(e.get<double>()))
                return "each number must be " + r.describe() + " (the file has " + j.dump() + ")";
        }
        return "";
    }
    // A value that is not a number has nothing to compare and passes; its form is checkScalar's
    // concern.
    if (!j.is_number() || r.contains(j.get<double>())) return "";
    return "must be " + r.describe() + " (the file has " + j.dump() + ")";
}

// The form is tested before the limits, so a wrong type is reported as such and never as a range
// error.
std::string checkOne(const FieldInfo& f, const json& j) {
    std::string e = checkScalar(f.type, j);
    return e.empty() ? checkLimit(f.range, j) : e + " (the field is " + f.type.describe() + ")";
}

// Casts v by the kind alone, so v must point at storage of exactly that type and j must have
// passed the check for it.
void assignScalar(const FieldType& t, void* v, const json& j, RefResolver& r) {
    switch (t.kind) {
        case FieldKind::Bool: *static_cast<bool*>(v) = j.get<bool>(); return;
        case FieldKind::Int:
            // Enumerations share the Int kind but may be stored in another size than int, so they
            // are written through their own setter instead of an int pointer.
            if (t.setInt) t.setInt(v, j.get<int>());
            else *static_cast<int*>(v) = j.get<int>();
            return;
        case FieldKind::Float: *static_cast<float*>(v) = j.get<float>(); return;
        case FieldKind::String: *static_cast<std::string*>(v) = j.get<std::string>(); return;
        case FieldKind::Vec2: *static_cast<Vec2*>(v) = {j[0].get<float>(), j[1].get<float>()}; return;
        case FieldKind::Vec3: *static_cast<Vec3*>(v) = detail::parseVec3(j); return;
        case FieldKind::Color: *static_cast<Color*>(v) = detail::parseColor(j); return;
        case FieldKind::Object:
            *static_cast<Ref<GameObject>*>(v) = j.is_null() ? nullptr : r.object(j.get<std::string>());
            return;
        case FieldKind::ComponentRef:
            // The field's exact Ref type is unknown here, so the setter installed with the type
            // does the write; its dynamic_cast turns a component of the wrong class into null.
            t.setComponent(v, j.is_null() ? nullptr : r.component(j.get<std::string>(), t.componentType));
            return;
        case FieldKind::Template:
            *static_cast<Template*>(v) = j.is_null() ? Template{} : r.templ(j.get<std::string>());
            return;
        case FieldKind::Point: *static_cast<ScenePoint*>(v) = detail::parsePoint(j); return;
        case FieldKind::Binding: *static_cast<Binding*>(v) = detail::parseBinding(j, r); return;
        case FieldKind::Data: t.setData(v, j); return;
    }
}

json vec3Json(const Vec3& v) { return {v.x, v.y, v.z}; }

// Mirrors assignScalar: the same kinds and the same storage types, read instead of written.
// Colours come out as four numbers even if the file gave a hex text.
json dumpScalar(const FieldType& t, const void* v) {
    switch (t.kind) {
        case FieldKind::Bool: return *static_cast<const bool*>(v);
        case FieldKind::Int: return t.getInt ? t.getInt(v) : *static_cast<const int*>(v);
        case FieldKind::Float: return *static_cast<const float*>(v);
        case FieldKind::String: return *static_cast<const std::string*>(v);
        case FieldKind::Vec2: {
            const Vec2& p = *static_cast<const Vec2*>(v);
            return {p.x, p.y};
        }
        case FieldKind::Vec3: return vec3Json(*static_cast<const Vec3*>(v));
        case FieldKind::Color: {
            const Color& c = *static_cast<const Color*>(v);
            return {c.r, c.g, c.b, c.a};
        }
        // A removed target is named as null, never read.
        case FieldKind::Object: return detail::dumpObject(static_cast<const Ref<GameObject>*>(v)->get());
        case FieldKind::ComponentRef: return detail::dumpComponent(t.getComponent(v));
        case FieldKind::Template: {
            const Template& tp = *static_cast<const Template*>(v);
            return tp.valid() ? json(tp.name) : json();
        }
        case FieldKind::Point: {
            const ScenePoint& p = *static_cast<const ScenePoint*>(v);
            // Each inner list is a text followed by a value, which the json initializer list turns
            // into an object; the plain number lists above become arrays.
            return {{"position", vec3Json(p.position)}, {"rotation", vec3Json(p.rotation)}};
        }
        case FieldKind::Binding: return detail::dumpBinding(*static_cast<const Binding*>(v));
        case FieldKind::Data: return t.dumpData(v);
    }
    return json();
}

}  // namespace

// An array field needs a JSON array, and null does not stand for an empty one. Limits apply to
// each element, and the first failure is reported with its index from 0.
std::string checkField(const FieldInfo& f, const json& j) {
    if (!f.type.array) return checkOne(f, j);
    if (!j.is_array()) return "expected an array (the field is " + f.type.describe() + ")";
    for (size_t i = 0; i < j.size(); ++i) {
        std::string e = checkOne(f, j[i]);
        if (!e.empty()) return "element " + std::to_string(i) + ": " + e;
    }
    return "";
}

// Only for settable fields: a shared field has an empty address function, and calling that throws.
void assignField(const FieldInfo& f, Component& c, const json& j, RefResolver& r) {
    void* v = f.address(c);
    if (!f.type.array) return assignScalar(f.type, v, j, r);
    // Resizing clears the vector first, so the file's array replaces the class's default elements
    // instead of merging with them. It must precede the loop, because element addresses are valid
    // only once the size is final.
    f.type.resize(v, j.size());
    for (size_t i = 0; i < j.size(); ++i) assignScalar(f.type, f.type.element(v, i), j[i], r);
}

// valueIn picks the component's own storage or the shared variable, so both sorts of field are
// dumped alike.
json dumpField(const FieldInfo& f, const Component& c) {
    const void* v = f.valueIn(c);
    if (!f.type.array) return dumpScalar(f.type, v);
    json out = json::array();
    // The element hook takes a mutable pointer because assignment uses it too; here the elements
    // are only read.
    void* mv = const_cast<void*>(v);
    for (size_t i = 0, n = f.type.size(v); i < n; ++i) out.push_back(dumpScalar(f.type, f.type.element(mv, i)));
    return out;
}

}  // namespace tv
