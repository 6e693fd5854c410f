#pragma once
// The language the game speaks right now. The game component that owns the player's choice sets
// it when it reads the choice and whenever the player changes it; the platform's own screens
// (the pause menu, the controls sheet) read it, so they never speak another language than the
// game. Until the game sets it, it follows the system language where the platform has texts
// for it, else English.
#include <string>
#include <string_view>

namespace tv {

class GameLanguage {
public:
    GameLanguage() = default;
    explicit GameLanguage(std::string_view systemLanguage) { setCode(systemLanguage); }

    /// "ru" or "en".
    const std::string& code() const { return code_; }
    bool russian() const { return code_ == "ru"; }
    /// Takes a two-letter code; a language without texts of its own reads as English.
    void setCode(std::string_view code) { code_ = code == "ru" ? "ru" : "en"; }
    void setRussian(bool russian) { code_ = russian ? "ru" : "en"; }

private:
    std::string code_ = "en";
};

}  // namespace tv
