#pragma once
// The schema of a component class: the fields that scene files set, their limits, what the
// class needs around it, and the operations that scenes and scripts may call. Each class
// declares it once, in its .cpp:
//
//     void AudioSource::describe(ComponentSchema<AudioSource>& s) {
//         s.field("clip", &AudioSource::clip)
//             .field("volume", &AudioSource::volume).range(0, 1)
//             .field("minDistance", &AudioSource::minDistance).above(0)
//             .op("Play", &AudioSource::play)
//             .require([](const ComponentFacts& a) -> std::string { ... });
//     }
//     TV_REGISTER_COMPONENT(AudioSource)
//
// Limits read the same everywhere (schema, messages, comments on values outside scenes):
// "a..b" inclusive, "> a", ">= a". The loader refuses a file that breaks one, before it builds.
//
// Nothing here knows JSON: a field is reached through its address and its kind, and the JSON
// side (field_codec.h) is written once for all classes.
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/component.h"
#include "platform/scene/field_types.h"

namespace tv {

struct ComponentClass;
struct ComponentDesc;
struct ObjectDesc;

/// `Data`: a value with a JSON form of its own (a mesh, say), read and written by the hooks below.
enum class FieldKind { Bool, Int, Float, String, Vec2, Vec3, Color, Object, ComponentRef, Template, Point, Binding, Data };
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
    /// Component references, through the base class: the target, and setting it (the target
    /// is already of the class).
    Component* (*getComponent)(const void* value) = nullptr;
    void (*setComponent)(void* value, Component* target) = nullptr;
    /// Enumerations, kept as their whole-number value.
    int (*getInt)(const void* value) = nullptr;
    void (*setInt)(void* value, int v) = nullptr;
    /// Data fields: what is wrong with the file's value (empty when sound), setting it, and its
    /// form in dumps.
    std::string (*checkData)(const nlohmann::json& j) = nullptr;
    void (*setData)(void* value, const nlohmann::json& j) = nullptr;
    nlohmann::json (*dumpData)(const void* value) = nullptr;
    /// Arrays (a std::vector of one of the above).
    size_t (*size)(const void* value) = nullptr;
    void (*resize)(void* value, size_t n) = nullptr;
    void* (*element)(void* value, size_t i) = nullptr;

    std::string describe() const;
};

/// Limits of a number field (of each element of an array, each number of a vector).
struct FieldRange {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool minOpen = false;  ///< "> min" rather than ">= min".

    bool limited() const { return min > -std::numeric_limits<double>::infinity() || max < std::numeric_limits<double>::infinity(); }
    bool contains(double v) const { return (minOpen ? v > min : v >= min) && v <= max; }
    /// "0..1", "> 0", ">= 1", "<= 5".
    std::string describe() const;
};

struct FieldInfo {
    std::string name;
    FieldType type;
    /// The field's storage in a component of the class; empty for shared fields.
    std::function<void*(Component&)> address;
    /// Shared (static) fields: the one value of the run.
    void* sharedValue = nullptr;
    /// Scene files must set it to something other than null (a car's seat, handle, door).
    bool required = false;
    FieldRange range;

    /// Scene files may set it (shared fields they may not).
    bool settable() const { return static_cast<bool>(address); }
    const void* valueIn(const Component& c) const {
        return settable() ? address(const_cast<Component&>(c)) : sharedValue;
    }
};

enum class ArgKind { None, Int, Float, Bool, String };
const char* argKindName(ArgKind kind);

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
};

/// What a class's requirement sees of one of its components in a scene file, before anything
/// is built: the file's values and the objects around it.
class ComponentFacts {
public:
    ComponentFacts(const ObjectDesc& object, const ComponentDesc& component) : object_(object), component_(component) {}

    const std::string& objectName() const;
    /// The number the file sets for the field, or the class's default when it sets none.
    double number(std::string_view field) const;
    /// Components of class C (or derived from it) on the object itself, on its direct children.
    template <class C>
    size_t onObject() const;
    template <class C>
    size_t onChildren() const;

private:
    size_t count(bool children, bool (*isA)(const ComponentClass&)) const;
    const ObjectDesc& object_;
    const ComponentDesc& component_;
};

/// Empty when the component may be built as the file has it; otherwise what to change.
using Requirement = std::string (*)(const ComponentFacts& facts);

struct ComponentClass {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<Requirement> requirements;
    /// Puts the class's shared (static) fields back to their start-of-run values.
    std::function<void()> resetShared;
    /// Throws a null pointer to the class. A handler for Base* catches it by the same base-class
    /// rules as dynamic_cast, which lets reference fields test "is a" without an instance.
    void (*throwPointer)() = nullptr;

    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
};

/// Adds a class to the registry (component_registry.h); TV_REGISTER_COMPONENT calls it.
void registerComponentClass(ComponentClass cls);

namespace detail {

/// Whether `cls` is C or derived from it.
template <class C>
bool isA(const ComponentClass& cls) {
    if (cls.type == std::type_index(typeid(C))) return true;
    if (!cls.throwPointer) return false;
    try {
        cls.throwPointer();
    } catch (C*) {
        return true;
    } catch (...) {
    }
    return false;
}

template <class T>
struct FieldTraits {
    static_assert(std::is_enum_v<T>, "scene files cannot set a field of this type");
    static FieldType type() {
        FieldType t{FieldKind::Int};
        t.getInt = [](const void* v) { return static_cast<int>(*static_cast<const T*>(v)); };
        t.setInt = [](void* v, int i) { *static_cast<T*>(v) = static_cast<T>(i); };
        return t;
    }
};
template <class T, FieldKind K>
struct PlainField {
    static FieldType type() { return {K}; }
};
template <> struct FieldTraits<bool> : PlainField<bool, FieldKind::Bool> {};
template <> struct FieldTraits<int> : PlainField<int, FieldKind::Int> {};
template <> struct FieldTraits<float> : PlainField<float, FieldKind::Float> {};
template <> struct FieldTraits<std::string> : PlainField<std::string, FieldKind::String> {};
template <> struct FieldTraits<Vec2> : PlainField<Vec2, FieldKind::Vec2> {};
template <> struct FieldTraits<Vec3> : PlainField<Vec3, FieldKind::Vec3> {};
template <> struct FieldTraits<Color> : PlainField<Color, FieldKind::Color> {};
template <> struct FieldTraits<Ref<GameObject>> : PlainField<Ref<GameObject>, FieldKind::Object> {};
template <> struct FieldTraits<Template> : PlainField<Template, FieldKind::Template> {};
template <> struct FieldTraits<ScenePoint> : PlainField<ScenePoint, FieldKind::Point> {};
template <> struct FieldTraits<Binding> : PlainField<Binding, FieldKind::Binding> {};
template <class T>
struct FieldTraits<T*> {
    static_assert(sizeof(T*) == 0,
                  "a field that refers to a scene object or a component is a Ref<T> (platform/scene/ref.h): "
                  "a raw pointer dangles once its target is removed");
};
template <class C>
    requires std::is_base_of_v<Component, C>
struct FieldTraits<Ref<C>> {
    static FieldType type() {
        FieldType t{FieldKind::ComponentRef, false, std::type_index(typeid(C))};
        t.acceptsClass = &isA<C>;
        t.getComponent = [](const void* v) -> Component* { return static_cast<const Ref<C>*>(v)->get(); };
        t.setComponent = [](void* v, Component* c) { *static_cast<Ref<C>*>(v) = dynamic_cast<C*>(c); };
        return t;
    }
};
template <class E>
struct FieldTraits<std::vector<E>> {
    static_assert(!std::is_same_v<E, bool>, "an array of flags is a std::vector<int>: vector<bool> has no element address");
    static FieldType type() {
        FieldType t = FieldTraits<E>::type();
        t.array = true;
        t.size = [](const void* v) { return static_cast<const std::vector<E>*>(v)->size(); };
        t.resize = [](void* v, size_t n) {
            auto& vec = *static_cast<std::vector<E>*>(v);
            vec.clear();
            vec.resize(n);
        };
        t.element = [](void* v, size_t i) -> void* { return &(*static_cast<std::vector<E>*>(v))[i]; };
        return t;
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

template <class C>
size_t ComponentFacts::onObject() const {
    return count(false, &detail::isA<C>);
}
template <class C>
size_t ComponentFacts::onChildren() const {
    return count(true, &detail::isA<C>);
}

template <class T>
class ComponentSchema {
public:
    explicit ComponentSchema(ComponentClass& cls) : cls_(cls) {}

    /// An editor-set field that scene files may fill; it also appears in state dumps.
    template <class M>
    ComponentSchema& field(std::string name, M T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = detail::FieldTraits<M>::type();
        f.address = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
        cls_.fields.push_back(std::move(f));
        return *this;
    }

    /// The field declared just before must be set by every scene file that uses the class.
    ComponentSchema& required() {
        cls_.fields.back().required = true;
        return *this;
    }
    /// Limits of the number or vector field declared just before (of each element, for an array).
    ComponentSchema& range(double min, double max) { return limit({min, max, false}); }
    ComponentSchema& atLeast(double min) { return limit({min, FieldRange{}.max, false}); }
    ComponentSchema& above(double min) { return limit({min, FieldRange{}.max, true}); }

    /// A shared (static) field: shown in dumps; scene files may not set it.
    template <class M>
    ComponentSchema& shared(std::string name, M* variable) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = detail::FieldTraits<M>::type();
        f.sharedValue = variable;
        cls_.fields.push_back(std::move(f));
        return *this;
    }

    /// What the class needs beyond single fields (a body beside it, wheels below it); checked
    /// on the scene file before anything is built.
    ComponentSchema& require(Requirement check) {
        cls_.requirements.push_back(check);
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
    ComponentSchema& limit(FieldRange r);

    ComponentClass& cls_;
};

namespace detail {
/// Checks that a limit lands on a number field; out of line so the message is written once.
void setFieldRange(ComponentClass& cls, FieldRange r);

template <class T>
struct Registrar {
    explicit Registrar(const char* name) {
        ComponentClass cls;
        cls.name = name;
        cls.type = std::type_index(typeid(T));
        cls.create = [] {
            auto c = std::make_unique<T>();
            c->setFrameSteps(Component::frameStepsOf<T>());
            return c;
        };
        cls.throwPointer = [] { throw static_cast<T*>(nullptr); };
        if constexpr (requires { T::resetShared(); }) cls.resetShared = [] { T::resetShared(); };
        ComponentSchema<T> schema(cls);
        if constexpr (requires { T::describe(schema); }) T::describe(schema);
        registerComponentClass(std::move(cls));
    }
};
}  // namespace detail

template <class T>
ComponentSchema<T>& ComponentSchema<T>::limit(FieldRange r) {
    detail::setFieldRange(cls_, r);
    return *this;
}

}  // namespace tv

#define TV_REGISTER_COMPONENT(Type) \
    static const ::tv::detail::Registrar<Type> tv_registrar_##Type(#Type);
