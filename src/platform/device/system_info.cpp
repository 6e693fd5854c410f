#include "platform/device/system_info.h"

#include <cstdlib>

namespace tv {

std::string SystemInfo::languageOfLocale(std::string_view locale) {
    // The language is what comes before the territory, the codeset or the modifier.
    const size_t end = locale.find_first_of("_.@");
    std::string_view code = locale.substr(0, end);
    if (code.size() != 2) return "";
    std::string out;
    for (char c : code) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z') return "";
        out += c;
    }
    return out;
}

std::string SystemInfo::languageFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        // LC_ALL=C wins over LANG=ru_RU as it does for every other program.
        std::string code = languageOfLocale(value);
        return code.empty() ? "en" : code;
    }
    return "en";
}

}  // namespace tv
