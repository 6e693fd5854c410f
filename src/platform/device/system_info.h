#pragma once
// What the game may ask about the device it runs on. The application fills it once at start
// (from the command line or the environment) and provides it to the engine.
#include <string>
#include <string_view>

namespace tv {

class SystemInfo {
public:
    /// System language as a lower-case two-letter code ("ru", "uk", "en", ...).
    std::string language = "en";
    /// The application's identifier in the application store (its store page ends with it).
    std::string applicationId;

    /// Two-letter code of a locale name ("ru_RU.UTF-8" and "ru" give "ru"); empty when the name
    /// carries no language ("C", "POSIX", "", "russian").
    static std::string languageOfLocale(std::string_view locale);
    /// The language of the first set one of LC_ALL, LC_MESSAGES and LANG (the order the C
    /// library honours); "en" when none is set or the one that wins carries no language ("C").
    static std::string languageFromEnvironment();
};

}  // namespace tv
