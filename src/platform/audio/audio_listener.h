#pragma once
// Where the game hears from. Without one in the scene, the active camera is the listener.
#include <cstdint>

#include "platform/scene/component_decl.h"

namespace tv {

/// Why the game's sounds are held. Each holder lets go on its own; sounds go on once none holds.
enum class AudioPause : uint8_t { Menu = 1, Ad = 2 };

class AudioListener : public Component {
public:
    /// Global volume of the whole game, 0..1 (the garage's volume slider sets it).
    static inline float volume = 1;
    /// Some holder pauses the game's sounds (the pause menu, a full-screen ad). Interface
    /// sounds marked ignoreListenerPause play on.
    static inline bool pause = false;

    /// Holds or lets go of the game's sounds for one reason: the pause menu, or an ad on screen.
    static void setPaused(AudioPause why, bool paused) {
        const auto bit = static_cast<uint8_t>(why);
        holders_ = paused ? static_cast<uint8_t>(holders_ | bit) : static_cast<uint8_t>(holders_ & ~bit);
        pause = holders_ != 0;
    }
    static bool pausedFor(AudioPause why) { return (holders_ & static_cast<uint8_t>(why)) != 0; }

    static void resetShared() {
        volume = 1;
        pause = false;
        holders_ = 0;
    }
    static void describe(ComponentSchema<AudioListener>& s);

private:
    static inline uint8_t holders_ = 0;
};

}  // namespace tv
