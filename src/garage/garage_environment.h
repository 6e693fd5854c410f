#pragma once
// What the garage needs from the device and the build: the system language (for the first
// choice of the game language) and the privacy-policy address. The application provides one
// as a scene service; without it the garage takes English and opens nothing.
#include <string>
#include <string_view>

namespace tv {

struct GarageEnvironment {
    /// Locale or language of the device: "ru_RU.UTF-8", "uk", "Romanian", ...
    std::string systemLanguage;
    /// Address of the privacy-policy document (a build setting).
    std::string privacyPolicyUrl;
};

/// Russian is the first choice on Russian, Belarusian, Romanian and Ukrainian devices.
bool systemLanguagePrefersRussian(std::string_view systemLanguage);

}  // namespace tv
