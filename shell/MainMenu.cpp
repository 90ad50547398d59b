/*
 * Runs the title scene from its opening animation to the press of play. start() hands the music to
 * a static handle that outlives the scene, then intro() chains the moves and fades that end by
 * making the play button pressable. From then on click() locks the buttons, and OnClickPP()
 * switches between the menu and the privacy panel. The `opened` flag and the play button's
 * interactable state are shared between these methods and decide together whether the hint may
 * show.
 */
#include "MainMenu.h"

#include <utility>

#include "BackKey.h"
#include "platform/Registration.h"
#include "platform/Services.h"
#include "platform/Tween.h"

namespace {
void enableAnimation(const SceneObject& o, bool on) {
    if (auto a = o.get<AnimationPlayer>()) a->enabled = on;
}
void setInteractable(const SceneObject& o, bool on) {
    if (auto b = o.get<UiButton>()) b->interactable = on;
}
}  // namespace

void MainMenu::fields(Fields& f) {
    f.field("title", title);
    f.field("character", character);
    f.field("fries", fries);
    f.field("plate", plate);
    f.field("ketchup", ketchup);
    f.field("sauce", sauce);
    f.field("button", button);
    f.field("spark", spark);
    f.field("bgMusicInstance", bgMusicInstance);
    f.field("privacyPolicy", privacyPolicy);
    f.field("exit", exit);
    f.field("ppbutton", ppbutton);
    f.field("playButton", playButton);
    f.field("opened", opened);
    f.field("playHint", playHint);
    const std::pair<const char*, SceneObject*> required[] = {
        {"title", &title},   {"character", &character}, {"fries", &fries},
        {"plate", &plate},   {"ketchup", &ketchup},     {"sauce", &sauce},
        {"button", &button}, {"spark", &spark},         {"privacyPolicy", &privacyPolicy},
        {"exit", &exit},     {"ppbutton", &ppbutton},   {"playButton", &playButton}};
    for (auto [name, o] : required) f.set(name, *o);
    // An empty reference passes this test, so the message is kept for a button that is there but
    // lacks a part.
    f.require("button", !button || (button.get<UiButton>() && button.get<UiImage>()),
              "needs a UI button and a UI image");
    f.require("spark", !spark || spark.get<SpriteView>(), "needs a sprite");
}

void MainMenu::methods(Methods& m) {
    m.method("click", [this] { click(); });
    m.method("OnClickPP", [this] { OnClickPP(); });
}

void MainMenu::start() {
    ViewCamera::setAspect(1.5f);
    // The music restarts with every visit of the title and plays on through the other scenes.
    if (bgMusic) bgMusic.destroy();
    // The previous music has to be destroyed before this line: once the handle is overwritten
    // nothing here could reach it, and two tracks would play together.
    bgMusic = bgMusicInstance;
    if (bgMusic) bgMusic.keepAcrossScenes();
    intro();
}

// Each piece starts moving when the one before has arrived: 5.4 s in all, and only then can the
// play button be pressed.
void MainMenu::intro() {
    // The lengths add up as 1 + 1 for character and title, 4 x 0.6 for the food and 2 x 0.5 for
    // the fades. Change one and the total changes with it, as does the moment the button wakes.
    Sequence::on(object())
        .then(Tween::move(character, {2.98f, -0.28f, 0}, 1.0f))
        .call([this] { enableAnimation(character, true); })
        .then(Tween::move(title, {-2.645f, 0.67f, 0}, 1.0f))
        .then(Tween::move(fries, {3.8f, -2.23f, 0}, 0.6f))
        .then(Tween::move(plate, {-0.05f, -1.94f, 0}, 0.6f))
        .call([this] { enableAnimation(plate, true); })
        .then(Tween::move(sauce, {-2.37f, -1.87f, 0}, 0.6f))
        .call([this] { enableAnimation(sauce, true); })
        .then(Tween::move(ketchup, {-3.54f, -1.56f, 0}, 0.6f))
        .call([this] { enableAnimation(ketchup, true); })
        .then(Tween::fade(button.get<UiImage>(), 1.0f, 0.5f))
        .call([this] { enableAnimation(button, true); })
        .then(Tween::fade(spark.get<SpriteView>(), 1.0f, 0.5f))
        .call([this] {
            // Started from a call and not as a step of the chain, because a loop count of -1 never
            // finishes.
            Tween::rotate(spark, {0, 0, 360.0f}, 5.0f, RotateMode::WorldAxisAdd).setLoops(-1);
            setInteractable(button, true);
            // The privacy panel may have been opened during the intro; the hint then waits until
            // OnClickPP() closes it.
            if (playHint) playHint.setActive(!opened);
        });
}

void MainMenu::click() {
    // Neither button may be pressed again while the next scene loads.
    setInteractable(button, false);
    setInteractable(ppbutton, false);
    enableAnimation(button, false);
    enableAnimation(ppbutton, false);
    if (playHint) playHint.setActive(false);
}

void MainMenu::OnClickPP() {
    opened = !opened;
    privacyPolicy.setActive(opened);
    ppbutton.setActive(!opened);
    playButton.setActive(!opened);
    exit.setActive(!opened);
    // The button becomes interactable only at the end of the intro, so closing the panel early
    // does not bring the hint out too soon.
    if (playHint && button.get<UiButton>()->interactable) playHint.setActive(!opened);
    // Registered on opening only, so the back key runs this same toggle in the closing direction.
    if (opened) BackKey::opened(privacyPolicy, [this] { OnClickPP(); });
}

COOKABOO_CONTROLLER(MainMenu);
COOKABOO_STATICS(MainMenu, [](Fields& f) { f.field("bgMusic", MainMenu::bgMusic); });
