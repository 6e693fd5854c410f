#pragma once
// Draws a person: a body from assets/people/bodies on the shared rig, posed each frame by the
// Animator on the same object and skinned on the GPU. The body may follow a choice kept in the
// store (the player's man or woman).
#include <string>
#include <vector>

#include "platform/scene/component_decl.h"

namespace tv {

class Animator;
struct BodyDescription;
struct Rig;

class SkinnedMeshRenderer : public Component {
public:
    std::string body = "man";
    /// Integer store key that picks the body: value n (from 1) takes choiceBodies[n-1]; a
    /// missing key, 0 or a value past the list keeps `body`.
    std::string choiceKey;
    std::vector<std::string> choiceBodies;
    int layer = 0;  ///< Culling layer 0..31.
    bool castShadows = true;

    void start() override;
    static void describe(ComponentSchema<SkinnedMeshRenderer>& s);

    /// The body drawn (after start), and the rig it is built on; null when not ready.
    const std::string& chosenBody() const { return chosen_; }
    const BodyDescription* description() const { return description_; }
    /// The body's shape (BodyDescription::shapeKey): bodies that share it share a mesh.
    const std::string& shapeKey() const { return shapeKey_; }
    const Rig* rig() const { return rig_; }
    Animator* animator() const;
    /// Body height over the rig's.
    float scale() const { return scale_; }

private:
    std::string chosen_;
    std::string shapeKey_;
    const BodyDescription* description_ = nullptr;
    const Rig* rig_ = nullptr;
    Ref<Animator> animator_;
    float scale_ = 1;
};

}  // namespace tv
