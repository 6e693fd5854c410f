#pragma once
// Where the game hears from. Without one in the scene, the active camera is the listener.
#include "platform/scene/component_decl.h"

namespace tv {

class AudioListener : public Component {
public:
    /// Global volume of the whole game, 0..1 (the garage's volume slider sets it).
    static inline float volume = 1;
    /// Game time stopped (the pause menu) pauses every sound with it.
    static inline bool pause = false;
    static void resetShared() {
        volume = 1;
        pause = false;
    }
    static void describe(ComponentSchema<AudioListener>& s);
};

}  // namespace tv
