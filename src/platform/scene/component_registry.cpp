/*
 * Keeps the table of component classes and calls their operations by name. Classes are added once
 * under a unique name, with a second index from C++ type to name, and are then looked up for their
 * fields and operations. A bound call goes from Binding::invoke to callOperation, which finds the
 * operation, lets convertArg bring the argument to the declared kind and only then runs it. The
 * describe functions and kind names supply the wording for messages.
 */
#include "platform/scene/component_registry.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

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
        case FieldKind::Data: return "data";
    }
    return "?";
}

// Builds the text from the inside out, for example "array of component reference to WorldText".
std::string FieldType::describe() const {
    std::string s = fieldKindName(kind);
    if (kind == FieldKind::ComponentRef) {
        const ComponentClass* c = ComponentRegistry::instance().find(componentType);
        s += " to " + (c ? c->name : std::string("an unregistered class"));
    }
    return array ? "array of " + s : s;
}

namespace {
// A stream drops trailing zeros, so 0.5 reads "0.5" and not "0.500000" as std::to_string would
// give.
std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
}  // namespace

std::string FieldRange::describe() const {
    const bool low = min > -std::numeric_limits<double>::infinity();
    const bool high = max < std::numeric_limits<double>::infinity();
    // The short form is only for two closed ends, such as "8..256". An open minimum of 0 reads ">
    // 0", or "> 0 and <= 5" with a maximum; no limits at all give an empty string.
    if (low && high && !minOpen) return number(min) + ".." + number(max);
    std::string s;
    if (low) s = (minOpen ? "> " : ">= ") + number(min);
    if (high) s += (s.empty() ? "<= " : " and <= ") + number(max);
    return s;
}

namespace detail {
void setFieldRange(ComponentClass& cls, FieldRange r) {
    // The limit goes to the field added last, so at least one field must exist.
    FieldInfo& f = cls.fields.back();
    // A limit on anything but a number is a slip in the schema, not in a scene file.
    const FieldKind k = f.type.kind;
    if (k != FieldKind::Int && k != FieldKind::Float && k != FieldKind::Vec2 && k != FieldKind::Vec3) {
        std::fprintf(stderr, "%s.%s: a limit needs a number field (this one is %s)\n", cls.name.c_str(),
                     f.name.c_str(), fieldKindName(f.type.kind));
        // With asserts compiled out, the message above remains and the limit is ignored.
        assert(false && "limit on a field that is not a number");
        return;
    }
    f.range = r;
}
}  // namespace detail

void registerComponentClass(ComponentClass cls) { ComponentRegistry::instance().add(std::move(cls)); }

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
    // Created on first use, so classes that register during static initialisation find it ready
    // whatever the order of the source files.
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::add(ComponentClass cls) {
    // The first registration stays in place when a name comes up again.
    if (byName_.count(cls.name)) {
        std::fprintf(stderr, "component class '%s' is registered twice; keep one TV_REGISTER_COMPONENT\n",
                     cls.name.c_str());
        assert(false && "component class registered twice");
        return;
    }
    byType_.emplace(cls.type, cls.name);
    // The key is copied out first because cls is moved from in the same call that needs its name.
    std::string name = cls.name;
    byName_.emplace(std::move(name), std::move(cls));
}

const ComponentClass* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

// Goes from type to name to class, so the class record is stored in one place only.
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

// Converts only where the value survives in the wanted kind, and leaves out untouched when it
// returns false. An operation that takes nothing accepts whatever is passed and drops it.
bool convertArg(const OpArg& in, ArgKind kind, OpArg& out) {
    switch (kind) {
        case ArgKind::None: out = std::monostate{}; return true;
        case ArgKind::Int:
            if (auto* i = std::get_if<int>(&in)) { out = *i; return true; }
            // 3.0 becomes 3, while 3.5 and NaN fail the floor test. The upper bound is exclusive
            // because 2147483647 has no exact float; the nearest is 2147483648, one too many for
            // an int.
            if (auto* f = std::get_if<float>(&in)) {
                // Whole values only, and only those an int can hold.
                if (std::floor(*f) != *f || *f < -2147483648.0f || *f >= 2147483648.0f) return false;
                out = static_cast<int>(*f);
                return true;
            }
            if (auto* s = std::get_if<std::string>(&in)) {
                // std::stoi throws on empty, non-numeric or too large text, which counts as a
                // failed conversion here.
                try {
                    size_t used = 0;
                    int v = std::stoi(*s, &used);
                    // The whole text must be used: "12x" parses as 12 with two of three characters
                    // read, and is refused.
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
                    // std::stof also reads "inf" and "nan", so the result must be checked as well
                    // as the length.
                    if (used != s->size() || !std::isfinite(v)) return false;
                    out = v;
                    return true;
                } catch (...) { return false; }
            }
            return false;
        case ArgKind::Bool:
            if (auto* b = std::get_if<bool>(&in)) { out = *b; return true; }
            if (auto* i = std::get_if<int>(&in)) {
                // Only 0 and 1 count as truth values; 2 is refused, not taken as true.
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
            // Numbers and truth values are not turned into text.
            if (auto* s = std::get_if<std::string>(&in)) { out = *s; return true; }
            return false;
    }
    return false;
}

// On failure the operation has not run, and error, if given, says why. On success error is left as
// it was.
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
    // The callee can rely on converted holding the kind the operation declares.
    op->call(target, converted);
    return true;
}

void Binding::invoke(const OpArg& value) const {
    for (const BoundCall& call : calls) {
        GameObject* target = call.target;
        // A missing or destroyed target, or one without the component, is passed over silently,
        // and the remaining calls still run.
        if (!target || target->isDestroyed()) continue;
        Component* c = target->getComponent(call.component);
        if (!c) continue;
        std::string error;
        // A dynamic call passes on the value given to invoke; otherwise the stored argument is
        // used. With 5 stored and 7 given, the operation gets 7 only if dynamicArg is set.
        if (!callOperation(*c, call.operation, call.dynamicArg ? value : call.arg, &error)) {
            c->scene().log().error("binding: " + error);
        }
    }
}

}  // namespace tv
