#pragma once
// Pieces of street furniture, each a handful of boxes standing at a spot on the ground.
#include "citygen/city_parts.h"

namespace citygen {

/// `dx`, `dz`: the way the piece faces (a lamp's arm, a bench's front), one of the four axes.
void lamp(json& g, const std::string& name, float x, float z, float dx, float dz, float ground);
void tree(json& g, const std::string& name, float x, float z, float size, int look, float ground);
void bench(json& g, const std::string& name, float x, float z, float dx, float dz, float ground);
void bin(json& g, const std::string& name, float x, float z, float ground);
/// A basin of stone with a pedestal; the water is another fragment's.
void fountainBasin(json& g, const std::string& name, float x, float z);

}  // namespace citygen
