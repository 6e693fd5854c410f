#pragma once
// The garage's labels in both languages. Texts live in code: the game has no translation file.
#include <vector>

#include "garage/garage_controller.h"

namespace tv {

struct GarageLabel {
    Ref<Text> Garage_controller::*label;
    const char* russian;
    const char* english;
};

/// Every fixed label the language step writes.
const std::vector<GarageLabel>& garageLanguageLabels();

}  // namespace tv
