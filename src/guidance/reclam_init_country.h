#pragma once
// Asks up to three IP-geolocation services in turn whether the player is in one of the
// regional network's countries; the first answer decides, else the system language does. The
// outcome reaches the ad controller once.
#include "platform/scene/component.h"
#include "platform/scene/component_decl.h"

namespace tv {

class reclam_init_country : public Component {
public:
    bool russian_contry_check = false;

    void start() override;
    static void describe(ComponentSchema<reclam_init_country>& s);

private:
    Routine DetectCountry1();
    Routine DetectCountry2();
    Routine DetectCountry3();
    /// One step: asks service `step` (0..2); true when it answered and decided.
    Routine detect(int step);
    void SelectCountry();
    void SelectCountryLanguageDevice();
};

}  // namespace tv
