/*
 * Chooses the ad network for interstitials and rewarded videos and paces both. With select_advert
 * 0 the regional network comes first; with 1 the order for interstitials is global, Orbi,
 * regional, and the failure flags move a request along it. The network components on the same
 * object call back into ShowOrbiADS when they have nothing to show, so one request can pass
 * through several of them. Two countdowns run in update: global_timer spaces interstitials and
 * timer spaces rewarded videos.
 */
#include "guidance/reclam_controller.h"

#include <cmath>

#include "garage/garage_controller.h"
#include "guidance/reclam_contr_admob.h"
#include "guidance/reclam_contr_ya.h"
#include "guidance/reclam_contr_ya_rewarded.h"
#include "guidance/reclam_controller_rewarded.h"
#include "platform/ads/ad_services.h"
#include "platform/base/log.h"
#include "platform/device/settings.h"
#include "platform/scene/component_schema.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/store/save_store.h"
#include "platform/ui/text.h"

namespace tv {

// Only the outermost scope zeroes orbiEntries_. When ShowADS reaches ShowOrbiADS through a network
// component, the depth is already 1, the count survives and a second entry can be recognised.
reclam_controller::RequestScope::RequestScope(reclam_controller& owner) : c(owner) {
    if (c.requestDepth_++ == 0) c.orbiEntries_ = 0;
}

AdServices* reclam_controller::ads() const { return scene().services().get<AdServices>(); }
reclam_contr_admob* reclam_controller::admob() const { return gameObject().getComponent<reclam_contr_admob>(); }
Reclam_contr_ya* reclam_controller::ya() const { return gameObject().getComponent<Reclam_contr_ya>(); }
reclam_controller_rewarded* reclam_controller::orbiRewarded() const {
    return gameObject().getComponent<reclam_controller_rewarded>();
}
Reclam_contr_ya_rewarded* reclam_controller::yaRewarded() const { return gameObject().getComponent<Reclam_contr_ya_rewarded>(); }

bool reclam_controller::russian() const {
    const auto* g = garage_controller ? garage_controller->getComponent<Garage_controller>() : nullptr;
    // Without a garage object or its component the answer is false, which selects the English
    // texts.
    return g && g->language_nomber == 1;
}

void reclam_controller::awake() {
    // The build's settings name the service's identifiers; the scene's values stand otherwise.
    if (const auto* s = scene().services().get<Settings>()) {
        androidGameID = s->getString("/ads/orbi/gameId", androidGameID);
        testMode = s->getBool("/ads/orbi/testMode", testMode);
        _video = s->getString("/ads/orbi/interstitialPlacement", _video);
    }
    if (AdServices* a = ads()) a->orbi().initialize(androidGameID, testMode, this, alive_);
}

void reclam_controller::start() {
    // With this flag the first regional or global interstitial is shown as soon as it loads, even
    // while global_timer is running.
    first_ads = true;
    if (AdServices* a = ads()) a->orbi().load(_video, this, alive_);
    // ShowADS refuses until the timer is below 0.5, so its first 16.5 seconds after start do
    // nothing.
    global_timer = 17;
}

void reclam_controller::onDestroy() { alive_.reset(); }

void reclam_controller::update() {
    if (global_timer > 0) global_timer -= deltaTime();
    if (timer > 0) {
        timer -= deltaTime();
        // Rounded up, so 29.2 seconds left reads 30 and the last fraction of a second reads 1. The
        // return keeps the ready text from replacing the countdown.
        if (text_whatchvideo) text_whatchvideo->text = "Wait: " + std::to_string(static_cast<int>(std::ceil(timer)));
        return;
    }
    if (text_whatchvideo) {
        const bool ready = orbi_rewarded_video_ready || yandex_rewarded_video_ready;
        // An English game gets the English words, not the Russian ones.
        if (russian()) text_whatchvideo->text = ready ? "СМОТРЕТЬ" : "Недоступно";
        else text_whatchvideo->text = ready ? "WATCH" : "Unavailable";
    }
}

void reclam_controller::SelectRU_Advertisements() {
    select_advert = 0;
    if (Reclam_contr_ya* y = ya()) y->RequestInterstitial_Ya();
}

void reclam_controller::SelectEN_Advertisements() {
    select_advert = 1;
    if (reclam_contr_admob* g = admob()) g->LoadInterstitialAd();
}

void reclam_controller::showOrbiPlacement() {
    if (AdServices* a = ads()) a->orbi().show(_video, this, alive_);
}

void reclam_controller::ShowADS() {
    RequestScope scope(*this);
    // Both timers count as run out below 0.5, not at zero.
    if (global_timer >= 0.5f) return;
    if (select_advert == 0) {
        if (Reclam_contr_ya* y = ya()) y->ShowInterstitial_Ya();
        // Added whether or not an ad appeared. If the regional ad was missing and ShowOrbiADS ran
        // inside the call, its 17 is already there, so a timer at 0 ends at 32.
        global_timer += 15;
        return;
    }
    // A network that has not failed ends the search here even if it has no ad at the moment; its
    // component then falls back through ShowOrbiADS. In that case both methods add 17, which gives
    // 34 from 0.
    if (!admob_failed) {
        if (reclam_contr_admob* g = admob()) g->ShowAd();
    } else if (!orbi_failed) {
        showOrbiPlacement();
    } else if (Reclam_contr_ya* y = ya()) {
        y->ShowInterstitial_Ya();
    }
    global_timer += 17;
}

void reclam_controller::ShowOrbiADS() {
    RequestScope scope(*this);
    // The timer cannot stop the circle, because it is raised only after the nested call returns.
    // With Orbi failed and no global ad held, ShowOrbiADS calls ShowAd, which calls ShowOrbiADS
    // again; that second entry returns here.
    if (++orbiEntries_ > 1) return;  // the fallback came round again: this request ends here
    if (global_timer >= 0.5f) return;
    if (!orbi_failed) {
        showOrbiPlacement();
    } else if (!admob_failed) {
        if (reclam_contr_admob* g = admob()) g->ShowAd();
    } else if (Reclam_contr_ya* y = ya()) {
        y->ShowInterstitial_Ya();
    }
    global_timer += 17;
}

void reclam_controller::ShowOrbiADS_from_failed_other_ads() {
    // Just the first failure starts the delayed show, since the flag is cleared right after it.
    if (first_show_value) startRoutine("ShowOrbiADS_timedown", ShowOrbiADS_timedown());
    first_show_value = false;
}

// Unlike ShowOrbiADS, this shows without looking at global_timer or orbi_failed and then adds to
// what is left. A failure 2 seconds after start finds 15 on the timer, 14 after the wait, and
// leaves 31.
Routine reclam_controller::ShowOrbiADS_timedown() {
    co_await wait(1.0);
    showOrbiPlacement();
    log().info("Other Ad failed - show orbi first ads");
    global_timer += 17;
}

void reclam_controller::Check_failed_advert_networks() {
    // Both failure handlers call this, as either network may be the last to fail. Setting
    // select_advert to 0 at the end keeps a further failure from requesting the regional ad again.
    if (select_advert == 1 && orbi_failed && admob_failed) {
        // Raised again so that the regional interstitial requested next is shown when it loads.
        first_ads = true;
        if (Reclam_contr_ya* y = ya()) y->RequestInterstitial_Ya();
        log().info("=>> load yandex ads...");
        select_advert = 0;
    }
}

void reclam_controller::OnInitializationComplete() { log().info("Orbi Ads initialization complete."); }

void reclam_controller::OnInitializationFailed(const std::string& error, const std::string& message) {
    log().info("Orbi Ads Initialization Failed: " + error + " - " + message);
}

void reclam_controller::OnOrbiAdsFailedToLoad(const std::string& placement, const std::string& error,
                                              const std::string& message) {
    log().info("Error loading Ad Unit: " + placement + " - " + error + " - " + message);
    orbi_failed = true;
    Check_failed_advert_networks();
}

void reclam_controller::OnOrbiAdsShowFailure(const std::string& placement, const std::string& error,
                                             const std::string& message) {
    log().info("Error showing Ad Unit " + placement + ": " + error + " - " + message);
}

void reclam_controller::OnOrbiAdsShowComplete(const std::string&, OrbiCompletion) {
    // The completion state is ignored: a skipped video leads to a new load just like a finished
    // one.
    if (AdServices* a = ads()) a->orbi().load(_video, this, alive_);
}

// ---- rewarded videos ----

void reclam_controller::First_Load_Rewarded_AD() {
    // Works once, and uses the network selected at that moment, so the language's Select method
    // has to run before it. The flag is cleared even if the component was not found.
    if (!first_load_ad) return;
    if (select_advert == 1) {
        if (orbi_failed) {
            if (Reclam_contr_ya_rewarded* y = yaRewarded()) y->RequestRewarded_Ya();
        } else if (reclam_controller_rewarded* o = orbiRewarded()) {
            o->Load_Rewarded_AD();
        }
    } else if (Reclam_contr_ya_rewarded* y = yaRewarded()) {
        y->RequestRewarded_Ya();
    }
    first_load_ad = false;
}

void reclam_controller::ShowRewardedAD() {
    if (timer >= 0.5f) return;
    if (select_advert == 1) {
        if (!orbi_failed) {
            if (reclam_controller_rewarded* o = orbiRewarded()) o->Show_Rewarded_AD();
        } else if (Reclam_contr_ya_rewarded* y = yaRewarded()) {
            y->ShowRewardedAd();
        }
        return;
    }
    // A ready regional video goes before a ready Orbi one. With neither ready, this press only
    // asks Orbi to load, and a later press can show the video.
    if (yandex_rewarded_video_ready) {
        if (Reclam_contr_ya_rewarded* y = yaRewarded()) y->ShowRewardedAd();
    } else if (orbi_rewarded_video_ready) {
        if (reclam_controller_rewarded* o = orbiRewarded()) o->Show_Rewarded_AD();
    } else if (reclam_controller_rewarded* o = orbiRewarded()) {
        o->Load_Rewarded_AD();
    }
}

void reclam_controller::GetRewards() {
    // The wallet is static, so the reward is paid and saved even without a garage object; only the
    // refresh of the texts needs one. Saving comes after the addition so that the new sum is
    // stored.
    Garage_controller::addToWallet(Garage_controller::moneys, kReward);
    store().SetInt("moneys_save", Garage_controller::moneys);
    if (garage_controller) {
        if (auto* g = garage_controller->getComponent<Garage_controller>()) g->InsertAllText();
    }
    global_timer += 16;
    // From 0 this blocks ShowRewardedAD for 29.5 seconds, and update shows the countdown
    // meanwhile. The 16 above likewise holds back interstitials after a reward.
    timer += 30;
    log().info("+400 moneys");
}

void reclam_controller::describe(ComponentSchema<reclam_controller>& s) {
    using R = reclam_controller;
    // The range on select_advert matters: ShowADS treats anything but 0 as global, while the
    // rewarded methods treat anything but 1 as regional, so a value of 2 would split the two.
    s.field("_video", &R::_video)
        .field("androidGameID", &R::androidGameID)
        .field("testMode", &R::testMode)
        .field("global_timer", &R::global_timer)
        .field("first_ads", &R::first_ads)
        .field("first_show_value", &R::first_show_value)
        .field("orbi_failed", &R::orbi_failed)
        .field("admob_failed", &R::admob_failed)
        .field("select_advert", &R::select_advert)
        .range(0, 1)
        .field("garage_controller", &R::garage_controller)
        .field("text_whatchvideo", &R::text_whatchvideo)
        .field("orbi_rewarded_video_ready", &R::orbi_rewarded_video_ready)
        .field("yandex_rewarded_video_ready", &R::yandex_rewarded_video_ready)
        .field("timer", &R::timer)
        .field("first_load_ad", &R::first_load_ad);
    s.op("SelectRU_Advertisements", &R::SelectRU_Advertisements)
        .op("SelectEN_Advertisements", &R::SelectEN_Advertisements)
        .op("ShowADS", &R::ShowADS)
        .op("ShowOrbiADS", &R::ShowOrbiADS)
        .op("ShowOrbiADS_from_failed_other_ads", &R::ShowOrbiADS_from_failed_other_ads)
        .op("Check_failed_advert_networks", &R::Check_failed_advert_networks)
        .op("First_Load_Rewarded_AD", &R::First_Load_Rewarded_AD)
        .op("ShowRewardedAD", &R::ShowRewardedAD)
        .op("GetRewards", &R::GetRewards);
}

TV_REGISTER_COMPONENT(reclam_controller)

}  // namespace tv
