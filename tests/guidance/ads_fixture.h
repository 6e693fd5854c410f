#pragma once
// The city's advertising object built in code: the scheduler, the controller with its rewarded
// label, and the four network adapters, over the simulated ad services.
#include "guidance/reclam_contr_admob.h"
#include "guidance/reclam_contr_ya.h"
#include "guidance/reclam_contr_ya_rewarded.h"
#include "guidance/reclam_controller.h"
#include "guidance/reclam_controller_rewarded.h"
#include "guidance/rotator_reclam.h"
#include "guidance_fixture.h"
#include "platform/audio/audio_listener.h"

namespace tvtest {

struct AdsTest : GuidanceTest {
    static constexpr int kRegional = 0, kGlobal = 1;
    tv::rotator_reclam* rotator = nullptr;
    tv::reclam_controller* controller = nullptr;
    tv::Text* watch = nullptr;

    /// Builds the object; the first-ad rule is off unless `firstAd`. Fills are set before.
    void build(float language = 0, bool firstAd = false) {
        ads().simulation().latencySeconds = 0.1;
        garage(language);
        tv::GameObject* o = scene->createObject("Advertising");
        rotator = o->addComponent<tv::rotator_reclam>();
        controller = o->addComponent<tv::reclam_controller>();
        o->addComponent<tv::reclam_contr_admob>()->_adUnitId = "global-unit";
        o->addComponent<tv::Reclam_contr_ya>()->adUnitId = "regional-unit";
        o->addComponent<tv::reclam_controller_rewarded>();
        o->addComponent<tv::Reclam_contr_ya_rewarded>()->adUnitId = "regional-rewarded-unit";
        controller->garage_controller = scene->find("Garage_controller");
        controller->androidGameID = "1234567";
        controller->text_whatchvideo = watch = label("text_whatchvideo");
        frame();
        if (!firstAd) controller->first_ads = false;
    }
    /// Chooses the primary network and lets the loads report.
    void decide(int primary) {
        if (primary == kRegional) controller->SelectRU_Advertisements();
        else controller->SelectEN_Advertisements();
        run(0.5);
    }
    int shown() { return ads().shownCount(); }
    /// Lines "ads: SOURCE ... on screen" since the start.
    int shownBy(const std::string& source) { return logCountStarting("ads: " + source + " "); }
};

}  // namespace tvtest
