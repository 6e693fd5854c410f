/*
 * Chooses between the two advertising setups by the player's country. DetectCountry1 starts with
 * the component, and each detection step that gets no usable answer starts the next as a routine
 * of its own. A step with an answer compares it with that service's country list, stores the
 * result in russian_contry_check and passes it on through SelectCountry. When the third step fails
 * too, the device language decides instead.
 */
#include "guidance/reclam_init_country.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "guidance/reclam_controller.h"
#include "platform/base/log.h"
#include "platform/device/settings.h"
#include "platform/device/system_info.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/web/country.h"
#include "platform/web/web_client.h"

namespace tv {

namespace {

// How to read one service's answer. Each service spells countries its own way, "Russia" in the
// first and "Russian Federation" in the second, so every entry has its own list. All eight slots
// of region must be filled: a shorter list leaves null pointers, which must not be compared with a
// std::string.
struct Service {
    const char* routine;
    bool byCode;  // reads countryCode, else country
    std::array<const char*, 8> region;
    const char* success;
    const char* failure;
};

const Service kServices[3] = {
    {"DetectCountry1", false,
     {"Russia", "Kazakhstan", "Uzbekistan", "Kyrgyzstan", "Armenia", "Belarus", "Tajikistan", "Turkmenistan"},
     "Detect Country system 1: ", "Detect Country system 1: ошибка, запуск определения страны №2"},
    {"DetectCountry2", false,
     {"Russian Federation", "Kazakhstan", "Uzbekistan", "Kyrgyzstan", "Armenia", "Belarus", "Tajikistan", "Turkmenistan"},
     "Detect Country system 2: ", "Detect Country system 2: ошибка, запуск определения страны №3"},
    {"DetectCountry3", true, {"RU", "KZ", "UZ", "KG", "AM", "BY", "TJ", "TM"}, "Detect Country system 3: ",
     "Не удалось определить страну / неполадки с интернет-соединением"},
};

// Matched to kServices by position, so both must keep the same order. A configured list replaces
// this one as a whole; a list that is too short, or an empty entry, makes that step fail over to
// the next.
const std::vector<std::string> kDefaultServices = {"http://ip-api.com/json", "https://api.myip.com/",
                                                   "https://freeipapi.com/api/json"};

}  // namespace

void reclam_init_country::start() { startRoutine("DetectCountry1", DetectCountry1()); }

Routine reclam_init_country::DetectCountry1() { return detect(0); }
Routine reclam_init_country::DetectCountry2() { return detect(1); }
Routine reclam_init_country::DetectCountry3() { return detect(2); }

Routine reclam_init_country::detect(int step) {
    const Service& service = kServices[step];
    const auto* settings = scene().services().get<Settings>();
    const std::vector<std::string> urls =
        settings ? settings->getStrings("/services/geolocation", kDefaultServices) : kDefaultServices;
    std::string error = "no address for this service";
    std::optional<Country> answer;
    auto* web = scene().services().get<WebClient>();
    if (web && static_cast<size_t>(step) < urls.size() && !urls[static_cast<size_t>(step)].empty()) {
        auto request = web->send(webRequestFor(settings, urls[static_cast<size_t>(step)]));
        co_await waitFor(request);
        error = request->result().error;
        // An answer that is not JSON at all counts as no answer: the next service is asked.
        if (error.empty()) answer = readCountry(request->result().body);
    }
    if (!answer) {
        log().info(service.failure);
        if (step == 0) startRoutine("DetectCountry2", DetectCountry2());
        else if (step == 1) startRoutine("DetectCountry3", DetectCountry3());
        else SelectCountryLanguageDevice();
        // answer is empty here, so the routine must end before it is read below.
        co_return;
    }
    const std::string& value = service.byCode ? answer->countryCode : answer->country;
    log().info(service.success + value);
    // value is a std::string, so the texts are compared and not the pointers. The match is exact
    // and case-sensitive: "KZ" from the third service is in the region, while "kz" or an empty
    // value selects the EN setup.
    russian_contry_check = std::find(service.region.begin(), service.region.end(), value) != service.region.end();
    SelectCountry();
}

void reclam_init_country::SelectCountry() {
    auto* c = gameObject().getComponent<reclam_controller>();
    if (!c) return;
    if (russian_contry_check) c->SelectRU_Advertisements();
    else c->SelectEN_Advertisements();
}

// Leaves russian_contry_check as it was. Without SystemInfo, or with any language other than
// exactly "ru", the EN setup is chosen.
void reclam_init_country::SelectCountryLanguageDevice() {
    auto* c = gameObject().getComponent<reclam_controller>();
    if (!c) return;
    const auto* info = scene().services().get<SystemInfo>();
    if (info && info->language == "ru") c->SelectRU_Advertisements();
    else c->SelectEN_Advertisements();
}

void reclam_init_country::describe(ComponentSchema<reclam_init_country>& s) {
    s.field("russian_contry_check", &reclam_init_country::russian_contry_check);
}

TV_REGISTER_COMPONENT(reclam_init_country)

}  // namespace tv
