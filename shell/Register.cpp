/*
 * Tells the engine which controllers exist and which static values outlive a scene. registerGame()
 * is the way in and calls one function per subsystem; registerShell(), the one for the shell,
 * fills the registry first and then the list of statics. A new shell controller needs its line in
 * the first part, and any static state it keeps needs an entry in the second.
 */
#include "Register.h"

#include "AdsCallingScript.h"
#include "ConcentAndPolicy.h"
#include "ExitPopUp.h"
#include "GameManager.h"
#include "GoToNextSceneWithLoadingScript.h"
#include "LoadingScene.h"
#include "MainMenu.h"
#include "MobAdsNetwork.h"
#include "Placeholder.h"
#include "RateUsScript.h"
#include "ScreenFader.h"
#include "SelectFood.h"
#include "SoundManager.h"
#include "SoundToggle.h"
#include "UIEffectAndAdsScript.h"
#include "platform/Engine.h"

void registerShell(Engine& e) {
    auto& r = e.registry();
    r.add<LoadingScene>();
    r.add<GoToNextSceneWithLoadingScript>();
    r.add<SoundManager>();
    r.add<SoundToggle>();
    r.add<ScreenFader>();
    r.add<MobAdsNetwork>();
    r.add<SelectFood>();
    r.add<MainMenu>();
    r.add<ExitPopUp>();
    r.add<RateUsScript>();
    r.add<UIEffectAndAdsScript>();
    r.add<ConcentAndPolicy>();
    r.add<AdsCallingScript>();
    r.add<PlaceholderRoute>();

    // Each entry holds a name, a function that exposes the values as fields, and a function that
    // puts them back to their starting state. A static left out of the reset would carry its old
    // value over.
    auto& s = e.statics();
    s.push_back({"LoadingScene",
                 [](Fields& f) {
                     f.field("SceneNumber", LoadingScene::SceneNumber);
                     f.field("showVideoAd", LoadingScene::showVideoAd);
                 },
                 [] {
                     LoadingScene::SceneNumber = 0;
                     LoadingScene::showVideoAd = false;
                 }});
    s.push_back({"GameManager",
                 [](Fields& f) {
                     f.field("showAds", GameManager::showAds);
                     f.field("mobAdsInitialized", GameManager::mobAdsInitialized);
                     f.field("isBannerHide", GameManager::isBannerHide);
                     f.field("showPopUp", GameManager::showPopUp);
                 },
                 [] {
                     GameManager::showAds = false;
                     GameManager::mobAdsInitialized = false;
                     GameManager::isBannerHide = false;
                     // The one flag here that starts as true; resetting it to false with the
                     // others would change the starting state.
                     GameManager::showPopUp = true;
                 }});
    s.push_back({"SelectFood", [](Fields& f) { f.field("choice", SelectFood::choice); },
                 [] { SelectFood::choice = 0; }});
    // The reset only empties the handle and makes no call to destroy the music object.
    s.push_back({"MainMenu", [](Fields& f) { f.field("bgMusic", MainMenu::bgMusic); },
                 [] { MainMenu::bgMusic = SceneObject(); }});
    // A bare pointer has no value worth exposing, so the field function is null and only the reset
    // is given. Clearing it keeps the pointer from outliving the object it names.
    s.push_back({"SoundManager", nullptr, [] { SoundManager::instance = nullptr; }});
    s.push_back({"ScreenFader", nullptr, [] { ScreenFader::instance = nullptr; }});
    s.push_back({"MobAdsNetwork",
                 [](Fields& f) {
                     bool live = MobAdsNetwork::instance != nullptr;
                     f.field("instance", live);
                 },
                 [] { MobAdsNetwork::resetStatics(); }});
}

// Subsystems that have no controllers yet register nothing.
void registerGame(Engine& e) {
    registerShell(e);
    registerShopping(e);
    registerBurger(e);
    registerNoodles(e);
    registerSushi(e);
    registerCroissant(e);
}
