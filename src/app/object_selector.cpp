/*
 * Finds an object in a scene from the text a script uses to name it. selectObject picks the kind
 * of match from the prefix and hands a test to firstMatch, which does the search. checkSelector
 * looks at the text alone, and for "type:" at the component registry, so it can run before a scene
 * exists.
 */
#include "app/object_selector.h"

#include "platform/scene/component_registry.h"
#include "platform/scene/scene.h"

namespace tv {

namespace {

constexpr std::string_view kTag = "tag:";
constexpr std::string_view kType = "type:";

// One pass in the order of the object list: an active match returns at once, and the first
// inactive one is kept in case no active match follows.
template <class Match>
GameObject* firstMatch(const Scene& scene, Match match) {
    GameObject* inactive = nullptr;
    for (GameObject* o : scene.objects()) {
        if (!o || o->isDestroyed() || !match(*o)) continue;
        if (o->activeInHierarchy()) return o;
        if (!inactive) inactive = o;
    }
    return inactive;
}

bool carries(const GameObject& o, std::string_view typeName) {
    for (const auto& c : o.components()) {
        if (!c->isDestroyed() && c->typeName() == typeName) return true;
    }
    return false;
}

}  // namespace

GameObject* selectObject(const Scene& scene, std::string_view selector) {
    if (selector.starts_with(kTag)) {
        const std::string_view tag = selector.substr(kTag.size());
        return firstMatch(scene, [&](const GameObject& o) { return o.tag() == tag; });
    }
    if (selector.starts_with(kType)) {
        const std::string_view type = selector.substr(kType.size());
        return firstMatch(scene, [&](const GameObject& o) { return carries(o, type); });
    }
    // A path match wins even when it is inactive; names are compared only if the path finds
    // nothing alive.
    if (GameObject* o = scene.findPath(selector); o && !o->isDestroyed()) return o;
    return firstMatch(scene, [&](const GameObject& o) { return o.name() == selector; });
}

std::string checkSelector(std::string_view selector) {
    if (selector.empty()) return "an empty object selector";
    if (selector == kTag) return "'tag:' needs a tag after it";
    if (selector.starts_with(kType)) {
        const std::string_view type = selector.substr(kType.size());
        if (type.empty()) return "'type:' needs a component class after it";
        if (!ComponentRegistry::instance().find(type))
            return "no component class is called '" + std::string(type) + "'";
    }
    return "";
}

}  // namespace tv
