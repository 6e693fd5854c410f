#pragma once
// Materials are shared by name: every renderer that names one draws with its colour, so
// painting the car body is one colour change.
#include <map>
#include <string>

#include "platform/base/math.h"

namespace tv {

struct Material {
    std::string name;
    Color color{1, 1, 1, 1};
};

class MaterialLibrary {
public:
    /// The material of that name, created white on first use.
    Material& get(const std::string& name);
    const Material* find(const std::string& name) const;
    const std::map<std::string, Material>& all() const { return materials_; }

private:
    std::map<std::string, Material> materials_;
};

}  // namespace tv
