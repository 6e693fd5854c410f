#pragma once
// References while objects are built, from a file or from a template. Subclasses say where a
// path leads; component references and template names work the same for both.
#include <string>
#include <typeindex>

#include "platform/scene/class_matcher.h"
#include "platform/scene/field_codec.h"

namespace tv {

class TemplateLibrary;

class BuildResolver : public RefResolver {
public:
    explicit BuildResolver(const TemplateLibrary* library) : library_(library) {}

    /// The builder names the field it fills: a component reference needs the field's own test.
    void setField(const FieldInfo* field) { field_ = field; }

    Component* component(const std::string& path, std::type_index type) override;
    Template templ(const std::string& name) override;

protected:
    /// A reference that leads nowhere at build time; files are checked, so only clones see it.
    virtual void missing(const std::string& path, const char* what) {}

    const FieldInfo* field_ = nullptr;

private:
    const TemplateLibrary* library_;
    ClassMatcher matcher_;
};

}  // namespace tv
