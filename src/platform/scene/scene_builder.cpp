/*
 * Turns descriptions into live objects by walking the same trees three times, a node before its
 * children. The first walk creates objects and files them in `built_` by order, the second
 * attaches components and queues them in `made_`, and the third takes them from that queue and
 * writes their fields. By then all described objects and components exist, so a field may refer to
 * something later in the file.
 */
#include "platform/scene/scene_builder.h"

#include <cassert>

#include "platform/scene/build_resolver.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_desc.h"

namespace tv {

std::vector<GameObject*> SceneBuilder::build(std::span<const ObjectDesc> roots, GameObject* parent) {
    std::vector<GameObject*> out;
    out.reserve(roots.size());
    for (const ObjectDesc& r : roots) out.push_back(createObjects(r, parent));
    made_.clear();
    for (const ObjectDesc& r : roots) addComponents(r);
    // assignFields takes components by position: with A and B on a root and C on its child,
    // indices 0, 1 and 2 are used in that order.
    next_ = 0;
    for (const ObjectDesc& r : roots) assignFields(r);
    // The resolver keeps no pointer to the last field once the build is over.
    resolver_.setField(nullptr);
    return out;
}

GameObject* SceneBuilder::createObjects(const ObjectDesc& d, GameObject* parent) {
    assert(d.order < built_.size() && "SceneBuilder: `built` is smaller than the description");
    GameObject* o = scene_.createObject(d.name, parent);
    o->setTag(d.tag);
    o->setLocalPosition(d.position);
    o->setLocalRotation(d.rotation);
    o->setLocalScale(d.scale);
    // Before any component exists, so nothing is enabled and then disabled again.
    if (!d.active) o->setActive(false);
    built_[d.order] = o;
    for (const ObjectDesc& c : d.children) createObjects(c, o);
    return o;
}

void SceneBuilder::addComponents(const ObjectDesc& d) {
    GameObject* o = built_[d.order];
    for (const ComponentDesc& cd : d.components) {
        std::unique_ptr<Component> c = cd.cls->create();
        // Set before attaching, so observers see the flag the file gives.
        c->setEnabled(cd.enabled);
        made_.push_back(o->addComponent(std::move(c)));
    }
    for (const ObjectDesc& c : d.children) addComponents(c);
}

void SceneBuilder::assignFields(const ObjectDesc& d) {
    // Same walk as addComponents, so its components come back in order.
    for (const ComponentDesc& cd : d.components) {
        Component& c = *made_[next_++];
        for (const FieldDesc& f : cd.fields) {
            resolver_.setField(f.info);
            assignField(*f.info, c, *f.value, resolver_);
        }
    }
    for (const ObjectDesc& c : d.children) assignFields(c);
}

}  // namespace tv
