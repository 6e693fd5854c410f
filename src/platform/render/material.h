#pragma once
// Materials are shared by name: every renderer that names one draws with its colour, so
// painting the car body is one colour change.
#include <map>
#include <string>

#include "platform/base/math.h"

namespace tv {

/// What a material paints on vertical faces (MaterialPattern::Stripes: on every face).
enum class MaterialPattern : int {
    None = 0,
    Windows = 1,    ///< Punched windows with sills: old-town blocks, houses.
    Glass = 2,      ///< A curtain wall of glass between thin mullions: towers.
    Shopfront = 3,  ///< Shop windows under a sign band and an awning: street-level floors.
    Stripes = 4,    ///< Darker bands every patternHeight: roof tiles, planks.
};
inline constexpr int kPatternCount = 5;

struct Material {
    std::string name;
    /// Colour with opacity; below 1 the material is drawn blended after the opaque ones.
    Color color{1, 1, 1, 1};
    /// Drawn last, over everything, without depth (markers on the minimap).
    bool overlay = false;
    /// Ignores the sun and the ambient light (lamps, flames, markers).
    bool unlit = false;
    /// Facade drawn over the colour on walls, on a grid of the world's axes, so that whole
    /// streets of buildings cost no extra geometry. [Limit: 0..kPatternCount-1]
    MaterialPattern pattern = MaterialPattern::None;
    float patternWidth = 3;   ///< Metres per window bay along a wall. [Limit: > 0]
    float patternHeight = 4;  ///< Metres per floor, counted from height 0. [Limit: > 0]
};

class MaterialLibrary {
public:
    /// The material of that name, created white on first use.
    Material& get(const std::string& name);
    const Material* find(const std::string& name) const;
    const std::map<std::string, Material>& all() const { return materials_; }
    void clear() { materials_.clear(); }

private:
    std::map<std::string, Material> materials_;
};

}  // namespace tv
