#pragma once
// A short line for the player where something they asked for could not be done (a link that
// would not open): the window shows it for a few seconds over the game. Game code finds it
// among the scene's services; without a window there is none and only the log speaks.
#include <string>

namespace tv {

class PlayerNotice {
public:
    static constexpr double kShownSeconds = 4, kFadeSeconds = 0.5;

    void show(std::string text) {
        text_ = std::move(text);
        age_ = 0;
    }
    void advance(double realSeconds) { age_ += realSeconds; }
    bool visible() const { return !text_.empty() && age_ < kShownSeconds; }
    const std::string& text() const { return text_; }
    double age() const { return age_; }

private:
    std::string text_;
    double age_ = 0;
};

}  // namespace tv
