#include "platform/scene/scene_desc.h"

namespace tv {

const ObjectDesc* ObjectDesc::child(std::string_view n) const {
    for (const ObjectDesc& c : children) {
        if (c.name == n) return &c;
    }
    return nullptr;
}

const ObjectDesc* ObjectDesc::descendant(std::string_view path) const {
    const ObjectDesc* cur = this;
    while (cur && !path.empty()) {
        const size_t slash = path.find('/');
        cur = cur->child(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // "a/" names no object: an empty last part would otherwise stop at "a".
        if (slash != std::string_view::npos && path.empty()) return nullptr;
    }
    return cur;
}

uint32_t ObjectDesc::count() const {
    uint32_t n = 1;
    for (const ObjectDesc& c : children) n += c.count();
    return n;
}

const TemplateLibrary::Entry* TemplateLibrary::find(std::string_view n) const {
    for (const Entry& e : entries) {
        if (e.name == n) return &e;
    }
    return nullptr;
}

Template TemplateLibrary::get(std::string_view n) const {
    const Entry* e = find(n);
    if (!e) return {};
    // Shares ownership of the whole library: a clone may name the library's other templates.
    return Template{std::shared_ptr<const ObjectDesc>(shared_from_this(), &e->root), e->name};
}

}  // namespace tv
