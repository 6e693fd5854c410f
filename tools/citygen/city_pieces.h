#pragma once
// The parts of the city, one builder each; citygen.cpp puts them together in this order.
#include "citygen/city_parts.h"
#include "gen/portable_random.h"

namespace citygen {

/// Materials and the meshes the city's pieces draw with (roof prisms, tree crowns).
json materialsAndMeshes();
/// The sun and the scene's ambient light.
json lighting();
/// The ground, the beach's sand, the sea and its zone.
json groundAndSea();
/// Asphalt, lane markings, zebra crossings, pavements and kerbs.
json streets();
/// Downtown towers and old-town blocks on the grid's lots.
json buildings(gen::PortableRandom& rng);
/// Houses with gardens along the residential streets.
json residential(gen::PortableRandom& rng);
/// The park: lawns, paths, the fountains' basins, trees and benches; the old-town square.
json park(gen::PortableRandom& rng);
/// The promenade, beach umbrellas, loungers and the lifeguard tower.
json shore(gen::PortableRandom& rng);
/// The garage building (for show: the garage screen opens from the interface).
json garageBuilding();
/// Lamps, street trees, benches, bins, bus stops and traffic lights along the grid's streets.
json streetFurniture(gen::PortableRandom& rng);
/// The rooms behind the doorways and the doorways' teleport pairs.
json interiors();

/// Nothing solid may stand within `r` metres of this point: the start and rescue places (with
/// their clear radius and the first drive's path), the named places others fill.
bool keptClear(float x, float z, float r);

}  // namespace citygen
