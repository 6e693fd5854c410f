// Scene::instantiate: clones a template of a loaded scene file. Lives with the loader, since it
// builds from the same checked descriptions.
#include <cassert>

#include "platform/base/log.h"
#include "platform/scene/build_resolver.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_desc.h"

namespace tv {

namespace {

// "./a/b" and "." lead into the clone itself, so every clone refers to its own children;
// other paths lead to the scene as it is now.
class CloneResolver : public BuildResolver {
public:
    CloneResolver(Scene& scene, const Template& t, const std::vector<GameObject*>& built)
        : BuildResolver(t.desc->library), scene_(scene), root_(*t.desc), name_(t.name), built_(built) {}

    GameObject* object(const std::string& path) override {
        if (path == "." || path.starts_with("./")) {
            const ObjectDesc* d = root_.descendant(std::string_view(path).substr(path.size() > 2 ? 2 : path.size()));
            // The loader checked every local path against the template.
            assert(d && "CloneResolver: a local path the loader let through does not resolve");
            return d ? built_[d->order] : nullptr;
        }
        GameObject* o = scene_.findPath(path);
        if (o && !o->isDestroyed()) return o;
        missing(path, "an object");
        return nullptr;
    }

protected:
    void missing(const std::string& path, const char* what) override {
        // The file was checked against the scene as loaded; objects may have gone since.
        scene_.log().error("instantiate '" + name_ + "': field '" + (field_ ? field_->name : std::string("?")) +
                           "' names '" + path + "', which is not " + what + " now; it stays empty");
    }

private:
    Scene& scene_;
    const ObjectDesc& root_;
    const std::string& name_;
    const std::vector<GameObject*>& built_;
};

GameObject* cloneTemplate(Scene& scene, const Template& t, GameObject* parent, const Vec3* position,
                          const Quat* rotation) {
    assert((!parent || &parent->scene() == &scene) && "instantiate: the parent belongs to another scene");
    if (!t.valid()) {
        // A template field the scene data left empty.
        scene.log().error("instantiate: the template is empty (is the field set in the scene file?)");
        return nullptr;
    }
    std::vector<GameObject*> built(t.desc->count(), nullptr);
    CloneResolver resolver(scene, t, built);
    scene.beginBatch();
    GameObject* root = SceneBuilder(scene, resolver, built).build({t.desc.get(), 1}, parent).front();
    if (position) root->setPosition(*position);
    if (rotation) root->setRotation(*rotation);
    scene.endBatch();
    return root;
}

}  // namespace

GameObject* Scene::instantiate(const Template& t, GameObject* parent) {
    return cloneTemplate(*this, t, parent, nullptr, nullptr);
}

GameObject* Scene::instantiate(const Template& t, const Vec3& position, const Quat& rotation, GameObject* parent) {
    return cloneTemplate(*this, t, parent, &position, &rotation);
}

}  // namespace tv
