#pragma once
// A fixed label of the interface in the game's language: the Text on its object reads `ru` or
// `en`, whichever the game speaks now (the captions of the on-screen driving controls).
#include <string>

#include "platform/scene/component_decl.h"

namespace tv {

class LanguageLabel : public Component {
public:
    std::string ru, en;

    void onEnable() override { refresh(); }
    void update() override { refresh(); }
    static void describe(ComponentSchema<LanguageLabel>& s);

private:
    void refresh();
};

}  // namespace tv
