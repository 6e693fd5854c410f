#pragma once
// How the game names a bound key or gamepad button to the player (the controls sheet, the key
// badges on the on-screen controls): the arrows as arrows, "Left Shift" as "Shift", a gamepad's
// "righttrigger" as "RT".
#include <string>

namespace tv {

/// An SDL key name as the player knows it.
std::string keyLabel(const std::string& sdlKey, bool russian);
/// A gamepad button or stick side of the bindings as the player knows it.
std::string padLabel(const std::string& padName, bool russian);

}  // namespace tv
