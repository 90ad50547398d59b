// The title and the selection scene, played as a child with a grown-up nearby does: wait for the
// intro, let the grown-up accept the privacy note and put off the rating, press play, and press
// the dish, watching a video first when the dish is still locked.
#include "Scripts.h"
#include "shell/SceneCatalogue.h"
#include "shell/SelectFood.h"

namespace {
// A press on a button that is on screen now; false when there is none to press.
bool pressable(const std::string& name, Vec3& at) { return Player::clickableButton(Player::find(name), at); }

Routine title(Player& p) {
    Vec3 at;
    for (;;) {
        p.step("wait for the intro");
        co_await waitUntil([&] {
            return pressable("PrivacyPopUp/OK", at) || pressable("RateUsPopUp/Later", at) ||
                   pressable("PlayButton/Play", at);
        });
        if (pressable("PrivacyPopUp/OK", at)) {
            p.step("accept the privacy note");
        } else if (pressable("RateUsPopUp/Later", at)) {
            p.step("rate later");
        } else {
            p.step("press play");
            co_await p.tap(at);
            co_return;
        }
        co_await p.tap(at);
        co_await waitFrames(2);
    }
}

// The video button laid over a dish, when it is shown.
SceneObject videoButtonOver(const SceneObject& dish) {
    SceneObject holder = Player::find("SelectFood");
    SelectFood* s = holder ? holder.get<SelectFood>().get() : nullptr;
    if (!s || !dish) return {};
    auto db = dish.get<UiButton>();
    if (!db) return {};
    Vec3 c = db->worldBox().center();
    for (const SceneObject& v : {s->FirstVideoBtn, s->SecondVideoBtn}) {
        if (!Player::visible(v)) continue;
        if (auto vb = v.get<UiButton>(); vb && vb->worldBox().contains(c)) return v;
    }
    return {};
}

Routine chooseDish(Player& p) {
    SceneObject dish = Player::find("Dishes/Dish" + std::to_string(DishRoad::number(p.ownDish())));
    Vec3 at;
    // A video that cannot be shown is offered again a few times; after that the player stops
    // acting, and a dish that stays locked is reported as stuck.
    int failures = 0;
    for (;;) {
        p.step("press the dish button");
        co_await waitUntil([&] {
            return pressable("VideoAdPopUp/Yes", at) || pressable("NoInternetPopUp/OK", at) ||
                   pressable("RewardedVideoNotAvailablePopUp/OK", at) ||
                   Player::clickableButton(videoButtonOver(dish), at) || Player::clickableButton(dish, at);
        });
        if (pressable("VideoAdPopUp/Yes", at)) {
            p.step("watch the video");
            co_await p.tap(at);
            // The video takes the screen; the player closes it once it has earned its reward.
            co_await waitUntil([] { return !Player::visible(Player::find("VideoAdPopUp")); });
            continue;
        }
        if (pressable("NoInternetPopUp/OK", at) || pressable("RewardedVideoNotAvailablePopUp/OK", at)) {
            p.step("the video did not play (" + std::to_string(failures + 1) + ")");
            co_await p.tap(at);
            if (++failures >= 3) co_await waitUntil([] { return false; });
            co_await waitFrames(60);
            continue;
        }
        if (SceneObject v = videoButtonOver(dish); Player::clickableButton(v, at)) {
            p.step("unlock the dish with a video");
            co_await p.tap(at);
            co_await waitFrames(2);
            continue;
        }
        p.step("press the dish button");
        co_await p.tap(at);
        co_return;
    }
}

}  // namespace

Routine titleScript(Player& p) { return title(p); }
Routine chooseDishScript(Player& p) { return chooseDish(p); }
