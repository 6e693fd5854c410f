#pragma once
// Animation controller as the game sees it: named bool and float parameters. Drawing reads them
// to pick and blend clips; game code only sets and reads them.
#include <map>
#include <string>
#include <string_view>

#include "platform/scene/component_decl.h"

namespace tv {

class Animator : public Component {
public:
    void setBool(std::string_view name, bool value) { bools_[std::string(name)] = value; }
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
    float getFloat(std::string_view name) const;
    const std::map<std::string, bool, std::less<>>& bools() const { return bools_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

    static void describe(ComponentSchema<Animator>& s);

private:
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, float, std::less<>> floats_;
};

}  // namespace tv
