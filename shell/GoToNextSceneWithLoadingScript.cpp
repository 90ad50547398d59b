/*
 * Turns a button press into a scene change: the effect plays, then a routine starts the fade,
 * waits as long as the fader's `FadingSpeed` says (0.8 without a fader) and hands the target
 * number to LoadingScene.
 */
#include "GoToNextSceneWithLoadingScript.h"

#include "LoadingScene.h"
#include "ScreenFader.h"
#include "platform/Registration.h"

void GoToNextSceneWithLoadingScript::fields(Fields& f) {
    f.field("sceneNumber", sceneNumber);
    f.field("hit", hit);
}

void GoToNextSceneWithLoadingScript::methods(Methods& m) {
    m.method("GoToNextScene", [this] { GoToNextScene(); });
}

void GoToNextSceneWithLoadingScript::start() {
    if (auto b = object().get<UiButton>()) b->addListener([this] { GoToNextScene(); });
}

void GoToNextSceneWithLoadingScript::GoToNextScene() {
    if (hit) hit->play();
    startRoutine(NextScene());
}

Routine GoToNextSceneWithLoadingScript::NextScene() {
    float wait = 0.8f;
    if (ScreenFader::instance) {
        ScreenFader::instance->sceneLoaded(1);
        wait = ScreenFader::instance->FadingSpeed;
    }
    co_await waitReal(wait);
    // Set before the load, since the loading screen reads it at its 20 % mark.
    LoadingScene::showVideoAd = true;
    LoadingScene::LoadScene(sceneNumber);
}

COOKABOO_CONTROLLER(GoToNextSceneWithLoadingScript);
