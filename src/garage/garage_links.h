#pragma once
// The garage's writes into state owned elsewhere, each behind one function so that moving to
// the owner's field is a one-line change.
namespace tv {

/// Overall sound volume of the game, 0..1.
void setGlobalSoundVolume(float volume);
float globalSoundVolume();

/// Nitro becomes available in the car (all secret packs found).
void setNitroUnlocked();
bool nitroUnlockedFlag();
/// Start of a run (tests).
void resetGarageLinks();

}  // namespace tv
