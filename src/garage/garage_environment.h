#pragma once
// What the garage needs from the device and the build: the system language (for the first
// choice of the game language) and the privacy-policy address. The application provides one
// as a scene service; without it the garage takes English and opens nothing.
#include <string>

namespace tv {

struct GarageEnvironment {
    /// Locale of the device, starting with its two-letter language code: "ru_RU.UTF-8", "uk".
    std::string systemLanguage;
    /// Address of the privacy-policy document (a build setting).
    std::string privacyPolicyUrl;
};

}  // namespace tv
