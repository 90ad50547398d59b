#include "Player.h"

#include "Scripts.h"
#include "platform/AdNetworkSdk.h"
#include "platform/Services.h"
#include "shell/SceneCatalogue.h"
#include "shell/SelectFood.h"

namespace {
// A person gives up on a scene that does nothing for this long.
constexpr double kStuckSeconds = 60.0;
// A rewarded video earns its reward after its countdown; the player watches it to the end.
constexpr int kWatchAdFrames = 6 * 60;
// A question answered is given this long to close before it is answered again.
constexpr int kAnswerFrames = 30;
// Panels that open over the button a step wants, and the button that closes each: the exit
// question and the question whether to leave a dish (the back key, at any step) answered "stay",
// the advertising note of the privacy panel, the privacy page and the grown-ups' gate in front of
// a link.
const char* const kClosers[] = {"ExitPopBg/No",           "LeaveStay",
                                "PrivacyPopUp/AdInfo/OK", "PrivacyPolicy/Close",
                                "ParentGate/PopUp/Close", "ParentGate/NotOpened/OK"};

Routine pressNextButton(Player& p) {
    p.step("press the next button");
    Vec3 at;
    co_await waitUntil([&] { return Player::clickableButton(Player::find("NextButton"), at); });
    co_await p.tap(at);
}

Routine lastScene(Player& p) {
    p.step("reached the end");
    p.finish();
    co_return;
}

Routine idle(Player&) { co_return; }
}  // namespace

// Each scene's script, by catalogue number; a scene without one is played by pressing its next
// button.
std::map<std::string, SceneScript>& Player::scripts() {
    static const std::pair<int, SceneScript> byScene[] = {
        {SceneCatalogue::kTitle, titleScript},
        {SceneCatalogue::kSelection, chooseDishScript},
        {SceneCatalogue::kShelf, shelfScript},
        {SceneCatalogue::kAisle, aisleScript},
        {SceneCatalogue::kTill, tillScript},
        {SceneCatalogue::kCutting, cutVegetablesScript},
        {SceneCatalogue::kFrying, fryingScript},
        {SceneCatalogue::kAssembly, assemblyScript},
        {SceneCatalogue::kBurgerGame, catchFoodScript},
        {SceneCatalogue::kNoodleMachine, noodleMachineScript},
        {SceneCatalogue::kNoodleMaking, noodleMakingScript},
        {SceneCatalogue::kFishCatching, fishingScript},
        {SceneCatalogue::kSushiMaking, sushiMakingScript},
        {SceneCatalogue::kDoughMaking, doughScript},
        {SceneCatalogue::kOvenFix, ovenFixScript},
        {SceneCatalogue::kBaking, bakingScript},
        {SceneCatalogue::kDecoration, decorateScript},
    };
    static std::map<std::string, SceneScript> s = [] {
        std::map<std::string, SceneScript> all;
        for (auto& [scene, script] : byScene) all[SceneCatalogue::name(scene)] = script;
        return all;
    }();
    return s;
}

Player::Player(std::string dish) : dish_(std::move(dish)) {}

Player::~Player() {
    if (task_) task_.destroy();
}

Dish Player::ownDish() const { return DishRoad::fromName(dish_).value_or(Dish::Burger); }

// Once a dish is chosen the stations play the game's choice, whoever made it.
Dish Player::chosenDish() const { return SelectFood::choice; }

void Player::sceneStarted(const std::string& name) {
    frame_ = Time::frameCount();  // what the script queues now is due from this frame on
    scene_ = name;
    step_ = "start";
    lastProgress_ = Time::realTime();
    stepsPlayed_.clear();
    pending_.clear();
    if (task_) task_.destroy();
    task_ = {};
    SceneScript script;
    auto it = scripts().find(name);
    if (it != scripts().end())
        script = it->second;
    else if (name == SceneCatalogue::kLoadingScene)
        script = idle;
    else if (name == SceneCatalogue::name(DishRoad::road(chosenDish()).back()))
        script = lastScene;
    else
        script = pressNextButton;
    Routine r = script(*this);
    task_ = r.release();
    if (task_) task_.resume();  // up to its first wait, like any routine
}

void Player::step(const std::string& name) {
    step_ = name;
    if (stepsPlayed_.insert(name).second) lastProgress_ = Time::realTime();
}

// Answering is not progress: a question that keeps coming back leaves the player stuck.
bool Player::answerCoveringQuestion() {
    if (frame_ - answeredAt_ < kAnswerFrames) return false;
    Vec3 at;
    bool open = false;
    for (const char* closer : kClosers) open = open || clickableButton(find(closer), at);
    if (!open) return false;
    answeredAt_ = frame_;
    queue(0, {InputEvent::PointerMove, at.x, at.y, 0});
    queue(0, {InputEvent::PointerDown, at.x, at.y, 0});
    queue(1, {InputEvent::PointerUp, at.x, at.y, 0});
    return true;
}

void Player::queue(long offset, InputEvent e) { pending_.insert({frame_ + offset, e}); }

RoutineWait Player::tap(Vec3 w) {
    queue(0, {InputEvent::PointerMove, w.x, w.y, 0});
    queue(0, {InputEvent::PointerDown, w.x, w.y, 0});
    queue(1, {InputEvent::PointerUp, w.x, w.y, 0});
    return waitFrames(2);
}

RoutineWait Player::drag(Vec3 from, Vec3 to, int frames) {
    frames = std::max(frames, 1);
    queue(0, {InputEvent::PointerDown, from.x, from.y, 0});
    for (int i = 1; i <= frames; ++i) {
        Vec3 p = Vec3::lerp(from, to, static_cast<float>(i) / static_cast<float>(frames));
        queue(i, {InputEvent::PointerMove, p.x, p.y, 0});
    }
    queue(frames + 1, {InputEvent::PointerUp, to.x, to.y, 0});
    return waitFrames(frames + 2);
}

RoutineWait Player::stroke(const std::vector<Vec3>& pts) {
    if (pts.empty()) return waitFrames(1);
    queue(0, {InputEvent::PointerDown, pts[0].x, pts[0].y, 0});
    long i = 1;
    for (; i < static_cast<long>(pts.size()); ++i) queue(i, {InputEvent::PointerMove, pts[i].x, pts[i].y, 0});
    queue(i, {InputEvent::PointerUp, pts.back().x, pts.back().y, 0});
    return waitFrames(static_cast<int>(i) + 1);
}

RoutineWait Player::pressAt(Vec3 w) {
    queue(0, {InputEvent::PointerDown, w.x, w.y, 0});
    return waitFrames(1);
}

RoutineWait Player::moveTo(Vec3 w) {
    queue(0, {InputEvent::PointerMove, w.x, w.y, 0});
    return waitFrames(1);
}

RoutineWait Player::release() {
    Vec3 p = ViewCamera::screenToWorld(Input::pointerPosition());
    queue(0, {InputEvent::PointerUp, p.x, p.y, 0});
    return waitFrames(1);
}

RoutineWait Player::backKey() {
    queue(0, {InputEvent::KeyDown, 0, 0, KeyEscape});
    queue(1, {InputEvent::KeyUp, 0, 0, KeyEscape});
    return waitFrames(2);
}

void Player::feed(long frame, std::vector<InputEvent>& out) {
    frame_ = frame;
    // A full-screen advertisement comes first: watch it, then close it as a person would.
    float fx = 0, fy = 0;
    if (AdNetworkSdk::fullScreenShowing()) {
        if (adSeenAt_ < 0) {
            adSeenAt_ = frame;
            lastProgress_ = Time::realTime();  // the game put it up: watching it is progress
        }
        if (frame - adSeenAt_ >= kWatchAdFrames && AdNetworkSdk::closeButton(fx, fy)) {
            Vec3 w{(fx - 0.5f) * ViewCamera::viewWidth(), (0.5f - fy) * ViewCamera::viewHeight(), 0};
            queue(0, {InputEvent::PointerDown, w.x, w.y, 0});
            queue(1, {InputEvent::PointerUp, w.x, w.y, 0});
            adSeenAt_ = frame + 1000000;  // one close per ad
        }
    } else {
        adSeenAt_ = -1;
    }

    // The ad and the question come first; the script waits while either is on screen.
    bool answering = pending_.empty() && !AdNetworkSdk::fullScreenShowing() && answerCoveringQuestion();
    if (task_ && !task_.done() && !answering && frame_ - answeredAt_ >= kAnswerFrames) {
        if (waitElapsed(task_.promise()) && !AdNetworkSdk::fullScreenShowing()) task_.resume();
    }

    auto range = pending_.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
    pending_.erase(pending_.begin(), pending_.upper_bound(frame));

    if (!finished_ && Time::realTime() - lastProgress_ > kStuckSeconds) stuck_ = true;
}

SceneObject Player::find(const std::string& n) {
    SceneObject o = Engine::get().findByPath(n);
    return o ? o : SceneObject::find(n);
}

bool Player::visible(const SceneObject& o) { return o && o.effectiveActive(); }

bool Player::clickableButton(const SceneObject& o, Vec3& at) {
    if (!visible(o)) return false;
    auto b = o.get<UiButton>();
    if (!b || !b->interactable) return false;
    if (auto img = o.get<UiImage>(); img && img->color.a < 0.5f) return false;
    at = b->worldBox().center();
    at.z = 0;
    return Input::pressReaches(o, at);
}
