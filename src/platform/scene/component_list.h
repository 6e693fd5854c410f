#pragma once
// The live components of one class in a scene, in creation order, kept up to date as
// components come and go, so that code running every frame (the audio listener, the minimap's
// camera) looks at a handful of entries instead of searching the whole scene.
#include <algorithm>
#include <vector>

#include "platform/scene/scene.h"

namespace tv {

template <class T>
class ComponentList : public SceneObserver {
public:
    ComponentList() = default;
    ~ComponentList() override { detach(); }
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;

    /// Starts following a scene: takes what it holds now, then hears of every change.
    void attach(Scene& scene) {
        detach();
        scene_ = &scene;
        for (Component* c : scene.components()) {
            if (c) componentAdded(*c);
        }
        scene.addObserver(this);
    }
    void detach() {
        if (scene_) scene_->removeObserver(this);
        scene_ = nullptr;
        items_.clear();
    }

    /// Inactive ones too, and until the end of the frame those marked for removal: callers
    /// check isDestroyed() and isActiveAndEnabled().
    const std::vector<T*>& items() const { return items_; }

    void componentAdded(Component& c) override {
        if (auto* t = dynamic_cast<T*>(&c)) items_.push_back(t);
    }
    void componentRemoved(Component& c) override {
        if (auto* t = dynamic_cast<T*>(&c)) items_.erase(std::remove(items_.begin(), items_.end(), t), items_.end());
    }

private:
    Scene* scene_ = nullptr;
    std::vector<T*> items_;
};

}  // namespace tv
