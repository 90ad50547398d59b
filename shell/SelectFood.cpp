#include "SelectFood.h"

#include <utility>

#include "BackKey.h"
#include "GameManager.h"
#include "LoadingScene.h"
#include "MobAdsNetwork.h"
#include "SceneCatalogue.h"
#include "SoundManager.h"
#include "platform/Log.h"
#include "platform/Registration.h"
#include "platform/Services.h"
#include "platform/Tween.h"

namespace {
// How long the hand stays on one dish before it moves on to the next.
constexpr float kHandStay = 3.0f;
}  // namespace

void SelectFood::fields(Fields& f) {
    f.field("button", button);
    f.field("FirstVideoBtn", FirstVideoBtn);
    f.field("SecondVideoBtn", SecondVideoBtn);
    f.field("videoAdPopUp", videoAdPopUp);
    f.field("NoInternetPopUp", NoInternetPopUp);
    f.field("RewardedVideoNotAvailablePopUp", RewardedVideoNotAvailablePopUp);
    f.field("BtnCount", BtnCount);
    f.field("dishHint", dishHint);
    f.field("unlockSound", unlockSound);
    f.atLeast("button", button, 4);
    f.set("FirstVideoBtn", FirstVideoBtn);
    f.set("SecondVideoBtn", SecondVideoBtn);
    f.set("videoAdPopUp", videoAdPopUp);
    f.set("NoInternetPopUp", NoInternetPopUp);
    f.set("RewardedVideoNotAvailablePopUp", RewardedVideoNotAvailablePopUp);
}

void SelectFood::methods(Methods& m) {
    m.method("DisableButton", [this](int i) { DisableButton(i); });
    m.method("VideoAdButtonPressed", [this](int num) { VideoAdButtonPressed(num); });
    m.method("YesPressed", [this] { YesPressed(); });
    m.method("NoPressed", [this] { NoPressed(); });
    m.method("OKBtn", [this] { OKBtn(); });
    m.method("OKButtonPressed", [this] { OKButtonPressed(); });
}

void SelectFood::start() {
    ViewCamera::setAspect(1.5f);
    choice = Dish::Burger;
    GameManager::showAds = true;
    if (dishHint && !button.empty() && button[0])
        hintOffset_ = dishHint.position() - button[0]->object().position();
    refresh(false);
    // After a dish, the next one; on the first visit, the first dish that can be played.
    size_t after = lastPicked >= 0 ? static_cast<size_t>(lastPicked) : button.size() - 1;
    handOn(nextPlayable(after));
    startRoutine(GoRound());
}

bool SelectFood::playable(size_t i) const {
    if (i >= button.size() || !button[i]) return false;
    for (const SceneObject* cover : {&FirstVideoBtn, &SecondVideoBtn})
        if (cover->ownActive() && dishUnder(*cover) == button[i]) return false;
    return true;
}

// The first dish after `after` (round the row) that can be played; `after` itself if no other.
size_t SelectFood::nextPlayable(size_t after) const {
    for (size_t k = 1; k <= button.size(); ++k) {
        size_t i = (after + k) % button.size();
        if (playable(i)) return i;
    }
    return after;
}

void SelectFood::handOn(size_t i) {
    handAt_ = i;
    if (dishHint && i < button.size() && button[i])
        dishHint.setPosition(button[i]->object().position() + hintOffset_);
}

Routine SelectFood::GoRound() {
    while (true) {
        co_await wait(kHandStay);
        if (handStays_) {
            handStays_ = false;
            continue;
        }
        handOn(nextPlayable(handAt_));
    }
}

// The back key closes an open question first; with none open it goes back to the title.
void SelectFood::update() {
    if (BackKey::take()) LoadingScene::LoadScene(SceneCatalogue::kTitle);
}

void SelectFood::setDishes(bool on) {
    if (dishHint) dishHint.setActive(on);
    for (auto& b : button) {
        if (!b) continue;
        b->interactable = on;
        if (auto a = b->object().get<AnimationPlayer>()) a->enabled = on;
    }
}

// 0 shows the video button, 1 hides it for good; any other value leaves it as it is.
void SelectFood::refresh(bool enableDishes) {
    const std::pair<const char*, SceneObject*> videos[] = {{"Video1", &FirstVideoBtn},
                                                           {"Video2", &SecondVideoBtn}};
    for (auto [key, btn] : videos) {
        int v = Settings::getInt(key);
        if (v == 0)
            btn->setActive(true);
        else if (v == 1)
            btn->setActive(false);
    }
    if (enableDishes) setDishes(true);
}

void SelectFood::DisableButton(int i) {
    if (i >= 0 && i < static_cast<int>(button.size()) && button[static_cast<size_t>(i)])
        button[static_cast<size_t>(i)]->interactable = false;
    // A button wired to no dish leaves the choice as it was.
    choice = DishRoad::fromNumber(i).value_or(choice);
    if (DishRoad::fromNumber(i)) lastPicked = i;
    if (dishHint) dishHint.setActive(false);
    for (auto& b : button)
        if (b)
            if (auto a = b->object().get<AnimationPlayer>()) a->enabled = false;
}

void SelectFood::VideoAdButtonPressed(int num) {
    BtnCount = num;
    FirstVideoBtn.setActive(false);
    SecondVideoBtn.setActive(false);
    setDishes(false);
    videoAdPopUp.setActive(true);
    BackKey::opened(videoAdPopUp, [this] { NoPressed(); });
}

void SelectFood::YesPressed() {
    if (!App::internetReachable()) {
        videoAdPopUp.setActive(false);
        NoInternetPopUp.setActive(true);
        BackKey::opened(NoInternetPopUp, [this] { OKButtonPressed(); });
        return;
    }
    Log::debug("Rewarded Video Shown");
    // The facade outlives this scene: a video still running when the child leaves (the back key
    // works under it) must not call into a scene that is gone.
    std::weak_ptr<Part> self = weak_from_this();
    auto alive = [self] {
        auto p = self.lock();
        return p && !p->destroyed() && p->object();
    };
    auto success = [this, alive] {
        if (alive()) RewardSuccessfull();
    };
    auto fail = [this, alive] {
        if (alive()) RewardFailed();
    };
    if (MobAdsNetwork::instance)
        MobAdsNetwork::instance->ShowRewardedAd(success, fail);
    else
        RewardFailed();  // no facade in this run: the same as a video that could not be shown
}

void SelectFood::NoPressed() {
    videoAdPopUp.setActive(false);
    refresh(true);
}

void SelectFood::RewardSuccessfull() {
    videoAdPopUp.setActive(false);
    Log::debug("The ad was successfully shown.");
    if (BtnCount == 1) Settings::setInt("Video1", 1);
    if (BtnCount == 2) Settings::setInt("Video2", 1);
    refresh(true);
    if (Ref<UiButton> dish = dishUnder(BtnCount == 1 ? FirstVideoBtn : SecondVideoBtn))
        startRoutine(Unlocked(dish));
}

Ref<UiButton> SelectFood::dishUnder(const SceneObject& cover) const {
    Vec3 c = cover ? cover.position() : Vec3{};
    for (auto& b : button)
        if (cover && b && b->worldBox().contains({c.x, c.y, 0})) return b;
    return {};
}

// The cover has gone; the dish itself celebrates, and the hand moves onto it: this is the dish
// the child just opened.
Routine SelectFood::Unlocked(Ref<UiButton> dish) {
    co_await waitUntil([] { return !MobAdsNetwork::coversScene(); });  // seen, not under the video
    if (!dish) co_return;
    SceneObject o = dish->object();
    if (auto stars = o.get<ParticleEffect>()) stars->play();
    if (SoundManager::instance) SoundManager::instance->PlayEffect(unlockSound);
    for (size_t i = 0; i < button.size(); ++i)
        if (button[i] == dish) handOn(i);
    handStays_ = true;
    co_await Tween::scale(o, {1.15f, 1.15f, 1}, 0.25f);
    co_await Tween::scale(o, {1, 1, 1}, 0.3f);
}

void SelectFood::RewardFailed() {
    Log::debug("Rewarded Video Failed");
    videoAdPopUp.setActive(false);
    RewardedVideoNotAvailablePopUp.setActive(true);
    BackKey::opened(RewardedVideoNotAvailablePopUp, [this] { OKBtn(); });
}

void SelectFood::OKBtn() {
    RewardedVideoNotAvailablePopUp.setActive(false);
    refresh(true);
}

void SelectFood::OKButtonPressed() {
    NoInternetPopUp.setActive(false);
    refresh(true);
}

COOKABOO_CONTROLLER(SelectFood);
COOKABOO_STATICS(SelectFood, [](Fields& f) {
    f.field("choice", SelectFood::choice);
    f.field("lastPicked", SelectFood::lastPicked);
});
