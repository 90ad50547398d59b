// Each dish played by the built-in player in-process, watched against the hands on screen: a
// child who only follows the hands must be able to do what the player does. Every press the
// player makes lands near a hand shown then or just before (buttons, adverts and the timed fish
// game aside), and every hand that shows is one the player acts on while it shows.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/player/Player.h"
#include "platform/AdNetworkSdk.h"
#include "platform/Parts.h"
#include "shell/DishRoad.h"
#include "shell/SceneCatalogue.h"
#include "tests/Harness.h"

namespace {
// How near a press must come to a fingertip, in world units (the view is 9.6 wide): about a
// child's fingertip and a half at tablet size.
constexpr float kReach = 0.8f;
// A hand seen this many frames before a press still counts: the child looks, then acts.
constexpr long kLookBack = 90;
// A hand that jumps this far in one frame has been put somewhere else: a new showing.
constexpr float kJump = 1.0f;
constexpr long kMaxFrames = 60L * 60 * 20;

bool hasHand(Node* n) {
    for (auto& p : n->parts) {
        if (auto* v = dynamic_cast<SpriteView*>(p.get());
            v && v->sprite.path == "hint_hand" && v->color.a > 0.05f)
            return true;
        if (auto* img = dynamic_cast<UiImage*>(p.get());
            img && img->sprite.path == "hint_hand" && img->color.a > 0.05f)
            return true;
    }
    return false;
}

bool onButton(Vec3 at) {
    bool hit = false;
    Engine::get().forEachNode(
        [&](Node* n) {
            if (hit || !n->effectiveActive()) return;
            for (auto& p : n->parts)
                if (auto* b = dynamic_cast<UiButton*>(p.get());
                    b && b->interactable && b->worldBox().contains(at))
                    hit = true;
        },
        false);
    return hit;
}

float distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// What a hand points at: the smallest drawn thing under its fingertip, the hands themselves and
// anything as large as a quarter of the view (a background, a counter) aside. A press anywhere
// on it follows the hand, as a press beside the fingertip does.
Aabb pointedAt(Vec3 tip) {
    constexpr float kLargest = 9.6f * 6.4f / 4;
    Aabb best{{1e9f, 1e9f, 0}, {-1e9f, -1e9f, 0}};  // contains nothing
    float bestArea = kLargest;
    Engine::get().forEachNode(
        [&](Node* n) {
            if (!n->effectiveActive() || hasHand(n)) return;
            for (auto& p : n->parts) {
                Aabb box{};
                if (auto* v = dynamic_cast<SpriteView*>(p.get()); v && v->color.a > 0.05f)
                    box = v->worldBox();
                else if (auto* img = dynamic_cast<UiImage*>(p.get()); img && img->color.a > 0.05f)
                    box = img->worldBox();
                else
                    continue;
                float area = (box.max.x - box.min.x) * (box.max.y - box.min.y);
                if (area > 0 && area < bestArea && box.contains(tip)) {
                    best = box;
                    bestArea = area;
                }
            }
        },
        false);
    return best;
}

struct Seen {
    long frame;
    Vec3 tip;
    Aabb target;
    bool follows(Vec3 at) const { return distance(tip, at) <= kReach || target.contains(at); }
};

struct Showing {
    std::string hand, scene;
    long from = 0, to = 0;
    std::vector<Seen> tips;  // every frame's fingertip and what it points at
    bool acted = false;
};

// Sits between the player and the engine: before each frame's input it records the hands the
// last frame showed, then checks the player's presses and releases against them.
class Watcher : public InputSource {
public:
    explicit Watcher(Player& p, std::set<std::string> scenes) : player_(p), scenes_(std::move(scenes)) {}

    void feed(long frame, std::vector<InputEvent>& out) override {
        std::string scene = Engine::get().sceneName();
        bool watched = scenes_.count(scene) > 0;
        if (watched) lookAtHands(frame, scene);
        size_t before = out.size();
        player_.feed(frame, out);
        if (!watched) return;
        bool advert = AdNetworkSdk::fullScreenShowing();
        for (size_t i = before; i < out.size(); ++i) {
            const InputEvent& e = out[i];
            if (e.kind != InputEvent::PointerDown && e.kind != InputEvent::PointerUp) continue;
            Vec3 at{e.x, e.y, 0};
            markActedOn(at);
            if (e.kind != InputEvent::PointerDown || advert || onButton(at)) continue;
            if (!nearRecentHand(frame, at)) {
                std::ostringstream s;
                s << scene << " frame " << frame << ": press at (" << at.x << ", " << at.y
                  << ") with no hand within " << kReach << " (step '" << player_.where() << "')";
                unhintedPresses.push_back(s.str());
            }
        }
    }

    void finish() {
        for (auto& [name, s] : open_) close(s);
        open_.clear();
    }

    std::vector<std::string> unhintedPresses;
    std::vector<std::string> idleHands;

private:
    void lookAtHands(long frame, const std::string& scene) {
        std::set<std::string> shownNow;
        Engine::get().forEachNode(
            [&](Node* n) {
                if (!n->effectiveActive() || !hasHand(n)) return;
                SceneObject o(n->shared_from_this());
                Seen seen{frame, o.position(), pointedAt(o.position())};
                std::string key = scene + "/" + o.path();
                shownNow.insert(key);
                recent_.push_back(seen);
                auto it = open_.find(key);
                if (it != open_.end() && distance(it->second.tips.back().tip, seen.tip) > kJump) {
                    close(it->second);
                    open_.erase(it);
                    it = open_.end();
                }
                if (it == open_.end())
                    it = open_.emplace(key, Showing{o.path(), scene, frame, frame, {}, false}).first;
                it->second.to = frame;
                it->second.tips.push_back(seen);
            },
            false);
        for (auto it = open_.begin(); it != open_.end();) {
            if (shownNow.count(it->first)) {
                ++it;
                continue;
            }
            close(it->second);
            it = open_.erase(it);
        }
        while (!recent_.empty() && recent_.front().frame < frame - kLookBack) recent_.erase(recent_.begin());
    }

    bool nearRecentHand(long, Vec3 at) const {
        for (auto& s : recent_)
            if (s.follows(at)) return true;
        return false;
    }

    void markActedOn(Vec3 at) {
        for (auto& [key, s] : open_) {
            size_t n = s.tips.size();
            size_t first = n > static_cast<size_t>(kLookBack) ? n - kLookBack : 0;
            for (size_t i = first; i < n && !s.acted; ++i)
                if (s.tips[i].follows(at)) s.acted = true;
        }
    }

    void close(const Showing& s) {
        if (s.acted) return;
        std::ostringstream o;
        o << s.scene << ": hand " << s.hand << " shown frames " << s.from << "-" << s.to << " at ("
          << s.tips.front().tip.x << ", " << s.tips.front().tip.y << ") and never acted on";
        idleHands.push_back(o.str());
    }

    Player& player_;
    std::set<std::string> scenes_;
    std::vector<Seen> recent_;
    std::map<std::string, Showing> open_;
};

struct Road {
    Dish dish;
    std::vector<int> scenes;  // the catalogue numbers on the dish's road whose hands are checked
};

std::string lines(const std::vector<std::string>& v) {
    std::string s;
    for (size_t i = 0; i < v.size() && i < 40; ++i) s += "  " + v[i] + "\n";
    if (v.size() > 40) s += "  … and " + std::to_string(v.size() - 40) + " more\n";
    return s;
}
}  // namespace

class HintsFollowThePlayer : public ::testing::TestWithParam<Road> {};

TEST_P(HintsFollowThePlayer, EveryPressHasAHandAndEveryHandIsActedOn) {
    const Road& road = GetParam();
    std::set<std::string> scenes;
    for (int n : road.scenes) {
        // A scene off the road would be checked by nobody.
        ASSERT_NE(DishRoad::next(road.dish, n), -1) << SceneCatalogue::name(n) << " is not on the road";
        scenes.insert(SceneCatalogue::name(n));
    }

    Harness h({.dish = DishRoad::number(road.dish)});
    Player player(DishRoad::name(road.dish));
    Watcher watcher(player, scenes);
    h.engine().setInputSource(&watcher);
    h.engine().onSceneStarted = [&](const std::string& name) { player.sceneStarted(name); };
    ASSERT_TRUE(h.load(SceneCatalogue::kTitle));
    long frames = 0;
    while (!player.finished() && !player.stuck() && frames < kMaxFrames) {
        h.step();
        ++frames;
    }
    watcher.finish();
    ASSERT_TRUE(player.finished()) << "the player did not finish: " << player.where();
    EXPECT_TRUE(watcher.unhintedPresses.empty())
        << watcher.unhintedPresses.size() << " presses with no hand near:\n"
        << lines(watcher.unhintedPresses);
    EXPECT_TRUE(watcher.idleHands.empty()) << watcher.idleHands.size() << " hands never acted on:\n"
                                           << lines(watcher.idleHands);
}

// The scenes each road checks: a scene joins once every step in it shows its hand.
INSTANTIATE_TEST_SUITE_P(EveryDish, HintsFollowThePlayer,
                         // One road a line, so that stations joining their roads merge cleanly.
                         // clang-format off
                         ::testing::Values(Road{Dish::Burger, {2, 3, 4, 5, 6, 7, 8}},
                                           Road{Dish::Noodles, {2, 3, 4, 5, 9, 10}},
                                           Road{Dish::Sushi, {2, 3, 4, 5, 12}},
                                           Road{Dish::Croissant, {2, 4, 13, 14, 15}}),
                         [](const auto& info) { return std::string(DishRoad::name(info.param.dish)); });
