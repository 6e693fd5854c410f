#include "garage/garage_environment.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tv {

namespace {
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}
}  // namespace

bool systemLanguagePrefersRussian(std::string_view systemLanguage) {
    const std::string lang = lower(systemLanguage);
    // A locale is "ll", "ll_CC", "ll-CC" or "ll_CC.codeset"; a full name is the device's English name.
    const std::string code = lang.substr(0, lang.find_first_of("_-.@"));
    for (std::string_view c : {"ru", "be", "ro", "uk"}) {
        if (code == c) return true;
    }
    for (std::string_view n : {"russian", "belarusian", "romanian", "ukrainian"}) {
        if (lang == n) return true;
    }
    return false;
}

}  // namespace tv
