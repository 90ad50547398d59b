/*
 * Carries a scene change through the loading screen. LoadScene() leaves the target in the static
 * SceneNumber, which outlives the scene that asked, and loads the loading scene; start() then
 * resets the bar and settles the banner and the advert notice. Each update() grows the bar until
 * one finds it full, which hides the banner, shows a due interstitial, starts the fade and asks
 * for the target scene. The banner and interstitial state travels between scenes in GameManager's
 * flags.
 */
#include "LoadingScene.h"

#include <algorithm>
#include <cmath>

#include "GameManager.h"
#include "MobAdsNetwork.h"
#include "SceneCatalogue.h"
#include "ScreenFader.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "platform/Registration.h"
#include "platform/Services.h"

void LoadingScene::LoadScene(int sceneNumber) {
    SceneNumber = sceneNumber;
    App::loadScene(SceneCatalogue::kLoadingScene);
}

void LoadingScene::goToNextScene() {
    Log::debug(".....................Loading The Desired Scene.....................");
    // A number outside the catalogue is asked for all the same, so that it fails like a missing
    // file, loudly, instead of leaving the child on a full bar.
    std::string name = SceneCatalogue::name(SceneNumber);
    App::loadScene(name.empty() ? "catalogue scene " + std::to_string(SceneNumber) : name);
}

void LoadingScene::fields(Fields& f) {
    f.field("LoadingBar", LoadingBar);
    f.field("LoadingTime", LoadingTime);
    f.field("barFilled", barFilled);
    f.field("percentageText", percentageText);
    f.field("adsText", adsText);
    f.field("interstitialLoaded", interstitialLoaded);
    f.field("iconToMove", iconToMove);
    f.field("startingPosition", startingPosition);
    f.field("endingPosition", endingPosition);
    f.field("fillEnd", fillEnd);
    f.set("LoadingBar", LoadingBar ? LoadingBar->object() : SceneObject());
    f.set("percentageText", percentageText ? percentageText->object() : SceneObject());
    f.set("adsText", adsText);
}

void LoadingScene::start() {
    LoadingBar->setFill(0);
    barFilled = false;
    LoadingTime = 0.6f;
    // update() hides the banner at the full bar and sets `isBannerHide`; the next loading screen
    // brings it back here.
    if (GameManager::mobAdsInitialized && GameManager::isBannerHide) {
        if (MobAdsNetwork::instance) MobAdsNetwork::instance->showBanner();
        GameManager::isBannerHide = false;
    }
    if (!GameManager::showAds) {
        adsText.setActive(false);
    } else if (App::internetReachable()) {
        adsText.setActive(true);
    } else {
        adsText.setActive(false);
        // Offline, dropping the flag also cancels the interstitial at the full bar.
        GameManager::showAds = false;
    }
    interstitialLoaded = false;
}

void LoadingScene::update() {
    float f = LoadingBar->fillAmount;
    if (f < 1.0f) {
        // `LoadingTime` is a rate, not a duration: 0.6 of the bar a second fills it in about 1.7
        // seconds.
        LoadingBar->setFill(f + LoadingTime * Time::deltaTime());
        if (LoadingBar->fillAmount * 100.0f >= 20.0f && !interstitialLoaded) {
            // Diagnostics only: nothing is requested at this mark.
            if (SceneNumber == 2 || SceneNumber == 4 || SceneNumber == 6) {
                Log::debug("Loading network interstitial");
                interstitialLoaded = true;
            } else if (showVideoAd) {
                showVideoAd = false;
                Log::debug("Loading mediation video interstitial");
                interstitialLoaded = true;
            }
        }
    } else if (!barFilled) {
        // The scene keeps updating after the load is asked for; without this latch each further
        // frame would ask again.
        barFilled = true;
        if (GameManager::mobAdsInitialized) {
            if (MobAdsNetwork::instance) MobAdsNetwork::instance->HideBanner();
            GameManager::isBannerHide = true;
        }
        if (GameManager::showAds) {
            GameManager::showAds = false;
            if (MobAdsNetwork::instance) MobAdsNetwork::instance->ShowInterstitial();
        }
        if (ScreenFader::instance) ScreenFader::instance->sceneLoaded(1);
        goToNextScene();
    }
    float fill = LoadingBar->fillAmount;
    if (iconToMove) {
        Vec3 p = iconToMove.localPosition();
        // With positions from -200 to 200, a quarter-full bar puts the icon at -100.
        iconToMove.setLocalPosition({startingPosition + fill * (endingPosition - startingPosition), p.y, 0});
    }
    placeFillEnd(fill);
    percentageText->text =
        Messages::withNumber("Loading: {n}%", "Loading: {n}%", static_cast<long>(std::lround(fill * 100.0f)));
}

void LoadingScene::placeFillEnd(float fill) {
    if (!fillEnd) return;
    auto end = fillEnd.get<UiImage>();
    if (!end || fill <= 0) {
        fillEnd.setActive(false);
        return;
    }
    Aabb bar = LoadingBar->worldBox(), disc = end->worldBox();
    float d = disc.max.x - disc.min.x;
    float cut = bar.min.x + fill * (bar.max.x - bar.min.x);
    Vec3 p = fillEnd.position();
    // The centre stays half a disc inside each end: with a bar from 0 to 100 and a disc 10 wide, a
    // cut at 2 moves to 5. The disc must not be wider than the bar, or the clamp's bounds cross.
    fillEnd.setPosition({std::clamp(cut, bar.min.x + d * 0.5f, bar.max.x - d * 0.5f), p.y, p.z});
    fillEnd.setActive(true);
}

COOKABOO_CONTROLLER(LoadingScene);
COOKABOO_STATICS(LoadingScene, [](Fields& f) {
    f.field("SceneNumber", LoadingScene::SceneNumber);
    f.field("showVideoAd", LoadingScene::showVideoAd);
});
