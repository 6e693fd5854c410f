#pragma once
// What the house dealer and the sellers say, the buttons' labels and the owners' name plates,
// in Russian and English, and the three homes' prices, keys and prompts.
#include <optional>
#include <string>

namespace tv::house_texts {

struct Home {
    int price;
    const char* key;  ///< presence key once bought
    int prompt;       ///< raised on purchase
};
/// Homes 1..3: the country house, the apartment in the centre, the dormitory room.
const Home& home(int n);

/// The chosen character of "sexual_character".
inline constexpr int kMan = 1, kWoman = 2;

/// The dealer's speech at `stage` (0 greeting, 1 after acknowledging); none where nothing is
/// written (a character neither man nor woman at the greeting, a language neither 0 nor 1).
std::optional<std::string> dealerSpeech(int stage, int character, float language, const std::string& name);
/// A seller's speech at `stage` (1..3 the offer of that home, 4 after the purchase); English
/// whenever the language is not Russian. None for any other stage.
std::optional<std::string> sellerSpeech(int stage, float language, const std::string& name);
/// The name plate of owned home `n`, in the dealer's language rule.
std::optional<std::string> plate(int n, float language, const std::string& name);
/// The dealer's acknowledge button.
std::optional<std::string> understandLabel(int character, float language);
/// A seller's buy button for home `n`, by whether the wallet covers the price.
std::string buyLabel(int n, float language, bool affordable);

}  // namespace tv::house_texts
