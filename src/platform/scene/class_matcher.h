#pragma once
// Answers "can a component of this class fill this reference field?" and remembers the
// answer, since the class-level test throws and a scene asks it thousands of times.
#include <map>
#include <utility>

namespace tv {

class Component;
class GameObject;
struct ComponentClass;
struct FieldType;

class ClassMatcher {
public:
    bool accepts(const FieldType& field, const ComponentClass& cls);
    /// The first live component of `object` that the field accepts, or null.
    Component* first(const GameObject& object, const FieldType& field);

private:
    using Test = bool (*)(const ComponentClass&);
    std::map<std::pair<Test, const ComponentClass*>, bool> known_;
};

}  // namespace tv
