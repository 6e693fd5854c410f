// Templates by name, for components whose data names templates as text.
#include "platform/scene/scene.h"
#include "platform/scene/scene_desc.h"

namespace tv {

Template Scene::findTemplate(std::string_view name) const {
    for (const auto& library : templateLibraries_) {
        if (Template t = library->get(name); t.valid()) return t;
    }
    return {};
}

void Scene::addTemplates(std::shared_ptr<const TemplateLibrary> library) {
    if (library && !library->entries.empty()) templateLibraries_.push_back(std::move(library));
}

}  // namespace tv
