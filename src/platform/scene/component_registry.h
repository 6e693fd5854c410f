#pragma once
// The component registry: each component class declares once, in one place, the fields that
// scene files set and the operations that scenes and scripts may call.
//
//     void Game_controller::describe(ComponentSchema<Game_controller>& s) {
//         s.field("main_camera", &Game_controller::main_camera);
//         s.op("ButtonTeleportMainCar", &Game_controller::ButtonTeleportMainCar);
//     }
//     TV_REGISTER_COMPONENT(Game_controller)
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/component.h"
#include "platform/scene/field_types.h"

namespace tv {

enum class FieldKind { Bool, Int, Float, String, Vec2, Vec3, Color, Object, ComponentRef, Template, Point, Binding };
const char* fieldKindName(FieldKind kind);

struct FieldType {
    FieldKind kind = FieldKind::Int;
    bool array = false;
    /// For component references: the C++ class referred to (looked up lazily, since classes
    /// register in no particular order).
    std::type_index componentType{typeid(void)};
    /// For component references: whether components of `cls` can be referred to here (the
    /// class or one derived from it), so scene data is checked before any instance exists.
    bool (*acceptsClass)(const ComponentClass& cls) = nullptr;
    std::string describe() const;
};

enum class ArgKind { None, Int, Float, Bool, String };
const char* argKindName(ArgKind kind);

/// Resolves references while a scene or template is being built.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    virtual GameObject* object(const std::string& path) = 0;
    virtual Component* component(const std::string& path, std::type_index type) = 0;
    virtual Template templ(const std::string& name) = 0;
};

/// Validation of scene data happens before anything is built; these report the first fault.
struct FieldCodec {
    /// Empty when the JSON fits the type; otherwise what is wrong.
    std::function<std::string(const nlohmann::json&)> check;
    std::function<void(Component&, const nlohmann::json&, RefResolver&)> assign;
    std::function<nlohmann::json(const Component&)> dump;
};

struct FieldInfo {
    std::string name;
    FieldType type;
    FieldCodec codec;
    /// Scene files must set it to something other than null (a car's seat, handle, door).
    bool required = false;
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
};

struct ComponentClass {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    /// Puts the class's shared (static) fields back to their start-of-run values.
    std::function<void()> resetShared;
    /// Throws a null pointer to the class. A handler for Base* catches it by the same base-class
    /// rules as dynamic_cast, which lets reference fields test "is a" without an instance.
    void (*throwPointer)() = nullptr;

    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
};

class ComponentRegistry {
public:
    static ComponentRegistry& instance();
    void add(ComponentClass cls);
    const ComponentClass* find(std::string_view name) const;
    const ComponentClass* find(std::type_index type) const;
    std::vector<const ComponentClass*> all() const;
    /// Start-of-run state of every shared field (application start, tests).
    void resetAllShared() const;

private:
    std::map<std::string, ComponentClass, std::less<>> byName_;
    std::map<std::type_index, std::string> byType_;
};

/// Calls an operation by name; false (and a log line) when it does not exist or the argument
/// does not fit.
bool callOperation(Component& target, std::string_view operation, const OpArg& arg, std::string* error = nullptr);
/// Converts an argument to the kind an operation takes (text "1" to int 1, 1 to true, ...).
bool convertArg(const OpArg& in, ArgKind kind, OpArg& out);

// ---- field codecs per C++ type ----
namespace detail {

template <class T>
struct FieldTraits;

std::string checkNumber(const nlohmann::json& j, bool integral);
std::string checkVec(const nlohmann::json& j, size_t minN, size_t maxN);
std::string checkColor(const nlohmann::json& j);
std::string checkRef(const nlohmann::json& j);
std::string checkPoint(const nlohmann::json& j);
std::string checkBinding(const nlohmann::json& j);
Color parseColor(const nlohmann::json& j);
Vec3 parseVec3(const nlohmann::json& j);
ScenePoint parsePoint(const nlohmann::json& j);
Binding parseBinding(const nlohmann::json& j, RefResolver& r);
nlohmann::json dumpObject(const GameObject* o);
nlohmann::json dumpComponent(const Component* c);
nlohmann::json dumpBinding(const Binding& b);

template <>
struct FieldTraits<bool> {
    static FieldType type() { return {FieldKind::Bool}; }
    static std::string check(const nlohmann::json& j) { return j.is_boolean() ? "" : "expected true or false"; }
    static void assign(bool& v, const nlohmann::json& j, RefResolver&) { v = j.get<bool>(); }
    static nlohmann::json dump(const bool& v) { return v; }
};
template <>
struct FieldTraits<int> {
    static FieldType type() { return {FieldKind::Int}; }
    static std::string check(const nlohmann::json& j) { return checkNumber(j, true); }
    static void assign(int& v, const nlohmann::json& j, RefResolver&) { v = j.get<int>(); }
    static nlohmann::json dump(const int& v) { return v; }
};
template <>
struct FieldTraits<float> {
    static FieldType type() { return {FieldKind::Float}; }
    static std::string check(const nlohmann::json& j) { return checkNumber(j, false); }
    static void assign(float& v, const nlohmann::json& j, RefResolver&) { v = j.get<float>(); }
    static nlohmann::json dump(const float& v) { return v; }
};
template <>
struct FieldTraits<std::string> {
    static FieldType type() { return {FieldKind::String}; }
    static std::string check(const nlohmann::json& j) { return j.is_string() ? "" : "expected a text"; }
    static void assign(std::string& v, const nlohmann::json& j, RefResolver&) { v = j.get<std::string>(); }
    static nlohmann::json dump(const std::string& v) { return v; }
};
template <>
struct FieldTraits<Vec2> {
    static FieldType type() { return {FieldKind::Vec2}; }
    static std::string check(const nlohmann::json& j) { return checkVec(j, 2, 2); }
    static void assign(Vec2& v, const nlohmann::json& j, RefResolver&) { v = {j[0].get<float>(), j[1].get<float>()}; }
    static nlohmann::json dump(const Vec2& v) { return {v.x, v.y}; }
};
template <>
struct FieldTraits<Vec3> {
    static FieldType type() { return {FieldKind::Vec3}; }
    static std::string check(const nlohmann::json& j) { return checkVec(j, 3, 3); }
    static void assign(Vec3& v, const nlohmann::json& j, RefResolver&) { v = parseVec3(j); }
    static nlohmann::json dump(const Vec3& v) { return {v.x, v.y, v.z}; }
};
template <>
struct FieldTraits<Color> {
    static FieldType type() { return {FieldKind::Color}; }
    static std::string check(const nlohmann::json& j) { return checkColor(j); }
    static void assign(Color& v, const nlohmann::json& j, RefResolver&) { v = parseColor(j); }
    static nlohmann::json dump(const Color& v) { return {v.r, v.g, v.b, v.a}; }
};
template <>
struct FieldTraits<Ref<GameObject>> {
    static FieldType type() { return {FieldKind::Object}; }
    static std::string check(const nlohmann::json& j) { return checkRef(j); }
    static void assign(Ref<GameObject>& v, const nlohmann::json& j, RefResolver& r) {
        v = j.is_null() ? nullptr : r.object(j.get<std::string>());
    }
    // A removed target is named as null, never read.
    static nlohmann::json dump(const Ref<GameObject>& v) { return dumpObject(v.get()); }
};
template <class T>
struct FieldTraits<T*> {
    static_assert(sizeof(T*) == 0,
                  "a field that refers to a scene object or a component is a Ref<T> (platform/scene/ref.h): "
                  "a raw pointer dangles once its target is removed");
};
template <>
struct FieldTraits<Template> {
    static FieldType type() { return {FieldKind::Template}; }
    static std::string check(const nlohmann::json& j) { return checkRef(j); }
    static void assign(Template& v, const nlohmann::json& j, RefResolver& r) {
        v = j.is_null() ? Template{} : r.templ(j.get<std::string>());
    }
    static nlohmann::json dump(const Template& v) { return v.valid() ? nlohmann::json(v.name) : nlohmann::json(); }
};
template <>
struct FieldTraits<ScenePoint> {
    static FieldType type() { return {FieldKind::Point}; }
    static std::string check(const nlohmann::json& j) { return checkPoint(j); }
    static void assign(ScenePoint& v, const nlohmann::json& j, RefResolver&) { v = parsePoint(j); }
    static nlohmann::json dump(const ScenePoint& v) {
        return {{"position", {v.position.x, v.position.y, v.position.z}},
                {"rotation", {v.rotation.x, v.rotation.y, v.rotation.z}}};
    }
};
template <>
struct FieldTraits<Binding> {
    static FieldType type() { return {FieldKind::Binding}; }
    static std::string check(const nlohmann::json& j) { return checkBinding(j); }
    static void assign(Binding& v, const nlohmann::json& j, RefResolver& r) { v = parseBinding(j, r); }
    static nlohmann::json dump(const Binding& v) { return dumpBinding(v); }
};
template <class C>
    requires std::is_base_of_v<Component, C>
struct FieldTraits<Ref<C>> {
    static FieldType type();
    static std::string check(const nlohmann::json& j) { return checkRef(j); }
    static void assign(Ref<C>& v, const nlohmann::json& j, RefResolver& r) {
        v = j.is_null() ? nullptr : dynamic_cast<C*>(r.component(j.get<std::string>(), typeid(C)));
    }
    static nlohmann::json dump(const Ref<C>& v) { return dumpComponent(v.get()); }
};
template <class E>
struct FieldTraits<std::vector<E>> {
    static FieldType type() {
        FieldType t = FieldTraits<E>::type();
        t.array = true;
        return t;
    }
    static std::string check(const nlohmann::json& j) {
        if (!j.is_array()) return "expected an array";
        for (size_t i = 0; i < j.size(); ++i) {
            std::string e = FieldTraits<E>::check(j[i]);
            if (!e.empty()) return "element " + std::to_string(i) + ": " + e;
        }
        return "";
    }
    static void assign(std::vector<E>& v, const nlohmann::json& j, RefResolver& r) {
        v.clear();
        v.reserve(j.size());
        for (const auto& e : j) {
            E value{};
            FieldTraits<E>::assign(value, e, r);
            v.push_back(std::move(value));
        }
    }
    static nlohmann::json dump(const std::vector<E>& v) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : v) out.push_back(FieldTraits<E>::dump(e));
        return out;
    }
};

template <class F>
struct OpTraits;
template <class C>
struct OpTraits<void (C::*)()> {
    static constexpr ArgKind kind = ArgKind::None;
};
template <class C>
struct OpTraits<void (C::*)(int)> {
    static constexpr ArgKind kind = ArgKind::Int;
};
template <class C>
struct OpTraits<void (C::*)(float)> {
    static constexpr ArgKind kind = ArgKind::Float;
};
template <class C>
struct OpTraits<void (C::*)(bool)> {
    static constexpr ArgKind kind = ArgKind::Bool;
};
template <class C>
struct OpTraits<void (C::*)(std::string)> {
    static constexpr ArgKind kind = ArgKind::String;
};
template <class C>
struct OpTraits<void (C::*)(const std::string&)> {
    static constexpr ArgKind kind = ArgKind::String;
};

}  // namespace detail

template <class T>
class ComponentSchema {
public:
    explicit ComponentSchema(ComponentClass& cls) : cls_(cls) {}

    /// An editor-set field that scene files may fill; it also appears in state dumps.
    template <class M>
    ComponentSchema& field(std::string name, M T::*member) {
        using Tr = detail::FieldTraits<M>;
        FieldInfo f;
        f.name = std::move(name);
        f.type = Tr::type();
        f.codec.check = [](const nlohmann::json& j) { return Tr::check(j); };
        f.codec.assign = [member](Component& c, const nlohmann::json& j, RefResolver& r) {
            Tr::assign(static_cast<T&>(c).*member, j, r);
        };
        f.codec.dump = [member](const Component& c) { return Tr::dump(static_cast<const T&>(c).*member); };
        cls_.fields.push_back(std::move(f));
        return *this;
    }

    /// The field declared just before must be set by every scene file that uses the class.
    ComponentSchema& required() {
        cls_.fields.back().required = true;
        return *this;
    }

    /// A shared (static) field: shown in dumps; scene files may not set it.
    template <class M>
    ComponentSchema& shared(std::string name, M* variable) {
        using Tr = detail::FieldTraits<M>;
        FieldInfo f;
        f.name = std::move(name);
        f.type = Tr::type();
        f.codec.dump = [variable](const Component&) { return Tr::dump(*variable); };
        cls_.fields.push_back(std::move(f));
        return *this;
    }

    /// An operation that scene bindings and scripts may call.
    template <class F>
    ComponentSchema& op(std::string name, F fn) {
        constexpr ArgKind kind = detail::OpTraits<F>::kind;
        OpInfo o;
        o.name = std::move(name);
        o.arg = kind;
        o.call = [fn](Component& c, const OpArg& a) {
            T& t = static_cast<T&>(c);
            if constexpr (kind == ArgKind::None) (t.*fn)();
            else if constexpr (kind == ArgKind::Int) (t.*fn)(std::get<int>(a));
            else if constexpr (kind == ArgKind::Float) (t.*fn)(std::get<float>(a));
            else if constexpr (kind == ArgKind::Bool) (t.*fn)(std::get<bool>(a));
            else (t.*fn)(std::get<std::string>(a));
        };
        cls_.ops.push_back(std::move(o));
        return *this;
    }

private:
    ComponentClass& cls_;
};

namespace detail {
template <class C>
    requires std::is_base_of_v<Component, C>
FieldType FieldTraits<Ref<C>>::type() {
    FieldType t{FieldKind::ComponentRef, false, std::type_index(typeid(C))};
    t.acceptsClass = [](const ComponentClass& cls) {
        if (cls.type == std::type_index(typeid(C))) return true;
        if (!cls.throwPointer) return false;
        try {
            cls.throwPointer();
        } catch (C*) {
            return true;
        } catch (...) {
        }
        return false;
    };
    return t;
}

template <class T>
struct Registrar {
    explicit Registrar(const char* name) {
        ComponentClass cls;
        cls.name = name;
        cls.type = std::type_index(typeid(T));
        cls.create = [] { return std::make_unique<T>(); };
        cls.throwPointer = [] { throw static_cast<T*>(nullptr); };
        if constexpr (requires { T::resetShared(); }) cls.resetShared = [] { T::resetShared(); };
        ComponentSchema<T> schema(cls);
        if constexpr (requires { T::describe(schema); }) T::describe(schema);
        ComponentRegistry::instance().add(std::move(cls));
    }
};
}  // namespace detail

}  // namespace tv

#define TV_REGISTER_COMPONENT(Type) \
    static const ::tv::detail::Registrar<Type> tv_registrar_##Type(#Type);
