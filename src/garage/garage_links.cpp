#include "garage/garage_links.h"

#include <algorithm>

namespace tv {

namespace {
// Held here until the audio listener's global volume and the nitro component are on main.
float soundVolume = 1;
bool nitroUnlocked = false;
}  // namespace

void setGlobalSoundVolume(float volume) { soundVolume = std::clamp(volume, 0.0f, 1.0f); }
float globalSoundVolume() { return soundVolume; }
void setNitroUnlocked() { nitroUnlocked = true; }
bool nitroUnlockedFlag() { return nitroUnlocked; }

void resetGarageLinks() {
    soundVolume = 1;
    nitroUnlocked = false;
}

}  // namespace tv
