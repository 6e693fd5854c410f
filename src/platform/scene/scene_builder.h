#pragma once
// Builds objects from a checked description, in three passes so that every reference finds
// its object and component: objects, then components, then field values. The caller wraps it
// in Scene::beginBatch / endBatch so creation steps see finished fields.
#include <span>
#include <vector>

namespace tv {

class BuildResolver;
class Component;
class GameObject;
class Scene;
struct ObjectDesc;

class SceneBuilder {
public:
    /// `built` receives every object by its ObjectDesc::order; the resolver reads it.
    SceneBuilder(Scene& scene, BuildResolver& resolver, std::vector<GameObject*>& built)
        : scene_(scene), resolver_(resolver), built_(built) {}

    /// Builds the trees under `parent` (null: at the scene root); returns their root objects.
    std::vector<GameObject*> build(std::span<const ObjectDesc> roots, GameObject* parent);

private:
    GameObject* createObjects(const ObjectDesc& d, GameObject* parent);
    void addComponents(const ObjectDesc& d);
    void assignFields(const ObjectDesc& d);

    Scene& scene_;
    BuildResolver& resolver_;
    std::vector<GameObject*>& built_;
    // Components made by addComponents, in walk order: an observer may add its own meanwhile.
    std::vector<Component*> made_;
    size_t next_ = 0;
};

}  // namespace tv
