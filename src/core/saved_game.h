#pragma once
// The rules for reading saved values that more than one component shares, and the new-game wipe.
#include <string_view>

namespace tv {

class SaveStore;

namespace saved_game {

/// Money or gold parts as stored; a negative value reads as 0.
int readWallet(const SaveStore& store, std::string_view key);
/// Secret packs found, clamped to 0..total.
int readSecretPacks(const SaveStore& store, int total = 20);
/// 1 Russian, 0 English. A missing key is derived from the system language (two-letter code)
/// and stored at once.
float readLanguage(SaveStore& store, std::string_view systemLanguage);
/// Russian is chosen for Russian, Belarusian, Romanian and Ukrainian systems.
bool systemLanguageIsRussian(std::string_view systemLanguage);
/// New game: everything goes except the rating terminal's dismissal.
void newGameWipe(SaveStore& store);

}  // namespace saved_game
}  // namespace tv
