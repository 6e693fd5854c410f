#pragma once
// Settings of the build and of the player's machine (scene list, service addresses, advertising
// identifiers, ...): one JSON document made of the shipped defaults with the user's files laid
// over them. The application provides it to the engine; components read it by path.
//
//     settings->getString("/services/privacyPolicyUrl")
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tv {

class Settings {
public:
    Settings() = default;
    explicit Settings(nlohmann::json root);

    const nlohmann::json& root() const { return root_; }

    /// The value at a path of keys, JSON-pointer style ("/services/privacyPolicyUrl"; the
    /// leading '/' may be left out; array elements by index, "/scenes/2"); null when missing.
    const nlohmann::json* find(std::string_view path) const;
    bool has(std::string_view path) const { return find(path) != nullptr; }

    // Typed reads give the fallback when the value is missing or of another type.
    std::string getString(std::string_view path, std::string fallback = {}) const;
    double getNumber(std::string_view path, double fallback = 0) const;
    /// A whole number in the int range.
    int getInt(std::string_view path, int fallback = 0) const;
    bool getBool(std::string_view path, bool fallback = false) const;
    /// An array of texts; the fallback when any element is not a text.
    std::vector<std::string> getStrings(std::string_view path, std::vector<std::string> fallback = {}) const;

    /// What is wrong with laying `patch` over these settings, empty when it fits: the patch must
    /// be an object, and a key that exists here keeps its kind (object, array of the same
    /// elements, text, number, true/false). Keys new to these settings are
    /// accepted and listed in `newKeys` when given.
    std::string checkOverride(const nlohmann::json& patch, std::vector<std::string>* newKeys = nullptr) const;
    /// Lays `patch` over these settings: objects merge key by key, anything else replaces.
    void merge(const nlohmann::json& patch);

private:
    nlohmann::json root_ = nlohmann::json::object();
};

}  // namespace tv
