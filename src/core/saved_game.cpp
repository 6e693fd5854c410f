/*
 * Reads saved values with a default for a missing key. The wallet and secret pack readers correct
 * only what they return and leave the store alone, while readLanguage() writes its default back,
 * so later calls no longer depend on the system.
 */
#include "core/saved_game.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "platform/store/save_store.h"

namespace tv::saved_game {

int readWallet(const SaveStore& store, std::string_view key) {
    if (!store.HasKey(key)) return 0;
    return std::max(0, store.GetInt(key));
}

int readSecretPacks(const SaveStore& store, int total) {
    if (!store.HasKey("secretpack_save")) return 0;
    return std::clamp(store.GetInt("secretpack_save"), 0, total);
}

bool systemLanguageIsRussian(std::string_view lang) {
    // "ru-RU" is cut to "ru"; an empty or one-letter string matches nothing.
    std::string code(lang.substr(0, 2));
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
    constexpr std::array<std::string_view, 4> kRussian{"ru", "be", "ro", "uk"};
    return std::find(kRussian.begin(), kRussian.end(), code) != kRussian.end();
}

float readLanguage(SaveStore& store, std::string_view systemLanguage) {
    if (store.HasKey("language")) return store.GetFloat("language");
    const float value = systemLanguageIsRussian(systemLanguage) ? 1.0f : 0.0f;
    store.SetFloat("language", value);
    return value;
}

void newGameWipe(SaveStore& store) {
    // Has to be read before DeleteAll(). Only the key's presence is carried over, as a 1.
    const bool keepNoRating = store.HasKey("no_rating_save");
    store.DeleteAll();
    if (keepNoRating) store.SetInt("no_rating_save", 1);
}

}  // namespace tv::saved_game
