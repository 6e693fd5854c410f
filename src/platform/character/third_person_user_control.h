#pragma once
// Turns the player's stick or keys into the character's movement, relative to the camera's view.
#include <string>

#include "platform/scene/component_decl.h"

namespace tv {

class ThirdPersonCharacter;

class ThirdPersonUserControl : public Component {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::string jumpKey = "Jump";
    std::string crouchKey = "C";
    /// Movement is relative to this camera; "Main Camera" when not set.
    Ref<GameObject> camera;
    /// A jump asked for by on-screen controls; taken at the next frame.
    bool jumpRequested = false;

    void update() override;
    static void describe(ComponentSchema<ThirdPersonUserControl>& s);

private:
    Ref<ThirdPersonCharacter> character_;
};

}  // namespace tv
