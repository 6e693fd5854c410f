#pragma once
// Materials are shared by name: every renderer that names one draws with its colour, so
// painting the car body is one colour change.
#include <map>
#include <string>

#include "platform/base/math.h"

namespace tv {

struct Material {
    std::string name;
    /// Colour with opacity; below 1 the material is drawn blended after the opaque ones.
    Color color{1, 1, 1, 1};
    /// Drawn last, over everything, without depth (markers on the minimap).
    bool overlay = false;
    /// Ignores the sun and the ambient light (lamps, flames, markers).
    bool unlit = false;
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
