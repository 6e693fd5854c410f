#include "platform/scene/component_registry.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/base/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace tv {

const char* fieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool: return "bool";
        case FieldKind::Int: return "int";
        case FieldKind::Float: return "float";
        case FieldKind::String: return "text";
        case FieldKind::Vec2: return "2-vector";
        case FieldKind::Vec3: return "vector";
        case FieldKind::Color: return "colour";
        case FieldKind::Object: return "object reference";
        case FieldKind::ComponentRef: return "component reference";
        case FieldKind::Template: return "template";
        case FieldKind::Point: return "point";
        case FieldKind::Binding: return "binding";
    }
    return "?";
}

std::string FieldType::describe() const {
    std::string s = fieldKindName(kind);
    if (kind == FieldKind::ComponentRef) {
        const ComponentClass* c = ComponentRegistry::instance().find(componentType);
        s += " to " + (c ? c->name : std::string("an unregistered class"));
    }
    return array ? "array of " + s : s;
}

const char* argKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::Bool: return "bool";
        case ArgKind::String: return "text";
    }
    return "?";
}

const FieldInfo* ComponentClass::field(std::string_view n) const {
    for (const auto& f : fields) {
        if (f.name == n) return &f;
    }
    return nullptr;
}

const OpInfo* ComponentClass::op(std::string_view n) const {
    for (const auto& o : ops) {
        if (o.name == n) return &o;
    }
    return nullptr;
}

ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::add(ComponentClass cls) {
    if (byName_.count(cls.name)) {
        std::fprintf(stderr, "component class '%s' is registered twice; keep one TV_REGISTER_COMPONENT\n",
                     cls.name.c_str());
        assert(false && "component class registered twice");
        return;
    }
    byType_.emplace(cls.type, cls.name);
    std::string name = cls.name;
    byName_.emplace(std::move(name), std::move(cls));
}

const ComponentClass* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

const ComponentClass* ComponentRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : find(it->second);
}

std::vector<const ComponentClass*> ComponentRegistry::all() const {
    std::vector<const ComponentClass*> out;
    for (const auto& [n, c] : byName_) out.push_back(&c);
    return out;
}

void ComponentRegistry::resetAllShared() const {
    for (const auto& [n, c] : byName_) {
        if (c.resetShared) c.resetShared();
    }
}

bool convertArg(const OpArg& in, ArgKind kind, OpArg& out) {
    switch (kind) {
        case ArgKind::None: out = std::monostate{}; return true;
        case ArgKind::Int:
            if (auto* i = std::get_if<int>(&in)) { out = *i; return true; }
            if (auto* f = std::get_if<float>(&in)) {
                // Whole values only, and only those an int can hold.
                if (std::floor(*f) != *f || *f < -2147483648.0f || *f >= 2147483648.0f) return false;
                out = static_cast<int>(*f);
                return true;
            }
            if (auto* s = std::get_if<std::string>(&in)) {
                try {
                    size_t used = 0;
                    int v = std::stoi(*s, &used);
                    if (used != s->size()) return false;
                    out = v;
                    return true;
                } catch (...) { return false; }
            }
            return false;
        case ArgKind::Float:
            if (auto* f = std::get_if<float>(&in)) { out = *f; return true; }
            if (auto* i = std::get_if<int>(&in)) { out = static_cast<float>(*i); return true; }
            if (auto* s = std::get_if<std::string>(&in)) {
                try {
                    size_t used = 0;
                    float v = std::stof(*s, &used);
                    if (used != s->size() || !std::isfinite(v)) return false;
                    out = v;
                    return true;
                } catch (...) { return false; }
            }
            return false;
        case ArgKind::Bool:
            if (auto* b = std::get_if<bool>(&in)) { out = *b; return true; }
            if (auto* i = std::get_if<int>(&in)) {
                if (*i != 0 && *i != 1) return false;
                out = *i == 1;
                return true;
            }
            if (auto* s = std::get_if<std::string>(&in)) {
                if (*s == "true" || *s == "1") { out = true; return true; }
                if (*s == "false" || *s == "0") { out = false; return true; }
            }
            return false;
        case ArgKind::String:
            if (auto* s = std::get_if<std::string>(&in)) { out = *s; return true; }
            return false;
    }
    return false;
}

bool callOperation(Component& target, std::string_view operation, const OpArg& arg, std::string* error) {
    const ComponentClass* cls = target.componentClass();
    const OpInfo* op = cls ? cls->op(operation) : nullptr;
    if (!op) {
        if (error) *error = "component " + std::string(target.typeName()) + " has no operation '" + std::string(operation) + "'";
        return false;
    }
    OpArg converted;
    if (!convertArg(arg, op->arg, converted)) {
        if (error) *error = "operation " + std::string(target.typeName()) + "." + op->name + " takes " + argKindName(op->arg);
        return false;
    }
    op->call(target, converted);
    return true;
}

void Binding::invoke(const OpArg& value) const {
    for (const BoundCall& call : calls) {
        GameObject* target = call.target;
        if (!target || target->isDestroyed()) continue;
        Component* c = target->getComponent(call.component);
        if (!c) continue;
        std::string error;
        if (!callOperation(*c, call.operation, call.dynamicArg ? value : call.arg, &error)) {
            c->scene().log().error("binding: " + error);
        }
    }
}

namespace detail {

using nlohmann::json;

namespace {
// Converting a double beyond the float range to float is undefined.
bool fitsFloat(double v) { return std::isfinite(v) && std::abs(v) <= std::numeric_limits<float>::max(); }
}  // namespace

std::string checkNumber(const json& j, bool integral) {
    if (integral) {
        if (!j.is_number_integer()) return "expected a whole number";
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
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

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

std::string checkRef(const json& j) {
    if (j.is_null()) return "";
    if (!j.is_string() || j.get<std::string>().empty()) return "expected a path text or null";
    return "";
}

std::string checkPoint(const json& j) {
    if (!j.is_object()) return "expected {\"position\": [x, y, z], \"rotation\": [x, y, z]}";
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "position" && it.key() != "rotation") return "unknown key '" + it.key() + "' in a point";
        std::string e = checkVec(it.value(), 3, 3);
        if (!e.empty()) return it.key() + ": " + e;
    }
    return "";
}

ScenePoint parsePoint(const json& j) {
    ScenePoint p;
    if (j.contains("position")) p.position = parseVec3(j["position"]);
    if (j.contains("rotation")) p.rotation = parseVec3(j["rotation"]);
    return p;
}

std::string checkBinding(const json& j) {
    // Shape only; the loader checks targets, classes and operations once objects exist.
    if (!j.is_array()) return "expected an array of calls";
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

json dumpComponent(const Component* c) {
    return c ? json(c->gameObject().path() + "#" + std::string(c->typeName())) : json();
}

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
}  // namespace tv
