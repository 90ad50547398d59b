#include "SushiMiniGame.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "FishSwimming.h"
#include "platform/Log.h"
#include "platform/Registration.h"
#include "platform/Services.h"

namespace {
// The catch removes the swimming and stills the animated picture, the template's first child.
bool catchable(const SceneObject& creature) {
    SceneObject picture = creature ? creature.child(0) : SceneObject();
    return creature && creature.get<HitShape>() && picture && picture.get<AnimationPlayer>();
}
bool allCatchable(const std::vector<SceneObject>& templates) {
    return std::all_of(templates.begin(), templates.end(), catchable);
}
}  // namespace

void SushiMiniGame::fields(Fields& f) {
    f.field("fish", fish);
    f.field("jellyfish", jellyfish);
    f.field("instantiatedFish", instantiatedFish);
    f.field("instantiatedJellyFish", instantiatedJellyFish);
    f.field("up", up);
    f.field("down", down);
    f.field("left", left);
    f.field("right", right);
    f.field("hook", hook);
    f.field("hookCol", hookCol);
    f.field("wrongSound", wrongSound);
    f.field("completeSound", completeSound);
    f.field("endSound", endSound);
    f.field("reelSound", reelSound);
    f.field("splashSound", splashSound);
    f.field("bubbles", bubbles);
    f.field("completePS", completePS);
    f.field("endPS", endPS);
    f.field("splashPS", splashPS);
    f.field("lossPS", lossPS);
    f.field("fillBar", fillBar);
    f.field("barFrame", barFrame);
    f.field("bucket", bucket);
    f.field("dialogueBox", dialogueBox);
    f.field("button", button);
    f.field("Indicator1", Indicator1);
    f.field("amount", amount);
    f.field("speed", speed);
    f.field("minX", minX);
    f.field("maxX", maxX);
    f.field("minY", minY);
    f.field("maxY", maxY);
    f.field("minY1", minY1);
    f.field("maxY1", maxY1);
    f.field("stop", stop);
    f.field("location", location);
    f.field("position", position);
    f.field("pressed", pressed);
    f.field("barfull", barfull);
    f.field("instantiated", instantiated);
    f.field("occupied", occupied);

    f.atLeast("fish", fish, 2);
    f.atLeast("jellyfish", jellyfish, 2);
    const char* kNeeds = "every template needs a hit shape and a first child with an animation";
    f.require("fish", allCatchable(fish), kNeeds);
    f.require("jellyfish", allCatchable(jellyfish), kNeeds);
    const std::pair<const char*, SceneObject*> arrows[] = {
        {"up", &up}, {"down", &down}, {"left", &left}, {"right", &right}};
    for (auto [name, arrow] : arrows) {
        f.set(name, *arrow);
        f.require(name, !*arrow || arrow->get<SpriteView>(), "needs a sprite (its box is the arrow)");
    }
    f.field("pad", pad);
    f.set("hook", hook);
    f.require("hookCol", hookCol && hookCol.get<HitShape>(), "must name an object with a hit shape");
    f.require("fillBar", fillBar && fillBar.get<UiImage>(), "must name an object with an image");
    f.set("button", button);
}

void SushiMiniGame::start() {
    beginStation(true);
    pressed = barfull = instantiated = occupied = false;
    amount = 0;
    stop = true;
    if (Indicator1 && down) hintOffset_ = Indicator1.position() - down.position();
    startRoutine(Appear());
}

Routine SushiMiniGame::Appear() {
    co_await wait(kOpening);
    hide(dialogueBox);
    burst(bubbles);
    showPadHint();
    lowerHook();
}

void SushiMiniGame::update() {
    pointerStep();
    spawnStep();
    catchStep();
    // A child who has stopped steering is shown the arrows again.
    idle_ = stop || pressed ? 0 : idle_ + Time::deltaTime();
    if (idle_ >= kIdleHint) showPadHint();
}

// The hand shows the arrow that moves the hook on: down, or up once the hook lies on the sea
// floor, where down does nothing. On up it points straight down from above the pad, so that it
// covers no other arrow.
void SushiMiniGame::showPadHint() {
    if (!Indicator1) return;
    bool onFloor = hook.position().y <= minY + 1e-4f;
    if (onFloor && up) {
        Indicator1.setPosition(up.position() + Vec3{0.12f, 0.22f, 0});
        Indicator1.setRotation({0, 0, 45});  // the finger straight down
    } else if (down) {
        Indicator1.setPosition(down.position() + hintOffset_);
        Indicator1.setRotation({0, 0, 0});
    }
    showIf(Indicator1, true);
}

// The held state is tracked, not the moment of the press: a held pointer steers every frame.
void SushiMiniGame::pointerStep() {
    if (pressed) {
        OnTouchBegin();
    } else if (Input::pointerDown()) {
        pressed = true;
        Log::debug("here");  // once a press, not once a frame: a held finger would flood the log
        OnTouchBegin();
    }
    if (Input::pointerUp()) OnTouchEnded();
}

void SushiMiniGame::OnTouchBegin() {
    refreshLocation();
    if (stop) return;
    Vec3 at = hook.position();
    const std::pair<const SceneObject&, Vec3> arrows[] = {
        {up, {at.x, maxY, 0}},
        {down, {at.x, minY, 0}},
        {left, {minX, at.y, 0}},
        {right, {maxX, at.y, 0}},
    };
    for (auto& [arrow, goal] : arrows) {
        if (!pointInSprite(arrow, location)) continue;
        // Only the way down catches: a jellyfish met while the hook goes up or along costs
        // nothing, and nor does one that swims into a hook at rest.
        bool lowering = &arrow == &down;
        Vec3 next = Vec3::moveTowards(position, goal, speed * Time::deltaTime());
        if (lowering) next = aimed(next);
        bool moves = Vec3::distance(next, position) > 0;
        hook.setPosition(next);
        setHookShape(lowering);
        position = hook.position();
        // An arrow that cannot move the hook any further (down on the sea floor, up at the
        // top) brings the hand to the one that can.
        if (moves)
            showIf(Indicator1, false);
        else
            showPadHint();
        return;
    }
    setHookShape(false);
    position = at;
}

// The hook's x eased toward the nearest fish below it and within reach; unchanged if none.
Vec3 SushiMiniGame::aimed(Vec3 next) const {
    Vec3 at = hookCol.position();
    const SceneObject* best = nullptr;
    for (auto& f : instantiatedFish) {
        Vec3 p = f.position();
        if (p.y > at.y || std::fabs(p.x - at.x) > kAimReach) continue;
        if (!best || std::fabs(p.x - at.x) < std::fabs(best->position().x - at.x)) best = &f;
    }
    if (!best) return next;
    float dx =
        std::clamp(best->position().x - at.x, -kAimSpeed * Time::deltaTime(), kAimSpeed * Time::deltaTime());
    next.x = std::clamp(next.x + dx, minX, maxX);
    return next;
}

void SushiMiniGame::OnTouchEnded() {
    setHookShape(false);
    pressed = false;
}

void SushiMiniGame::setHookShape(bool on) {
    if (auto shape = hookCol.get<HitShape>()) shape->enabled = on;
}

// A pair every pause, but never more than a few of each kind in the sea; and a sea left with no
// fish gets one at once rather than after the pause.
void SushiMiniGame::spawnStep() {
    if (barfull || stop) return;
    if (instantiated && !instantiatedFish.empty()) return;
    size_t i = static_cast<size_t>(Random::range(0, 2));
    float y1 = Random::range(minY1, maxY1);
    float y2 = Random::range(minY1, maxY1);
    if (instantiatedFish.size() < kMaxFish)
        instantiatedFish.push_back(spawn(templateFor(fish, instantiatedFish, i), spawnHeight(y1)));
    if (instantiatedJellyFish.size() < kMaxJellyfish)
        instantiatedJellyFish.push_back(
            spawn(templateFor(jellyfish, instantiatedJellyFish, i), spawnHeight(y2)));
    if (instantiated) return;
    instantiated = true;
    startRoutine(delay());
}

// Index i, unless one of that kind already swims: copies of one template start at the same
// place and speed, and one spawned a lap later would swim on top of it.
const SceneObject& SushiMiniGame::templateFor(const std::vector<SceneObject>& templates,
                                              const std::vector<SceneObject>& swimming, size_t i) const {
    auto swims = [&](const SceneObject& t) {
        return std::any_of(swimming.begin(), swimming.end(),
                           [&](const SceneObject& c) { return c.name() == t.name(); });
    };
    if (!swims(templates[i])) return templates[i];
    for (auto& t : templates)
        if (!swims(t)) return t;
    return templates[i];
}

// A height clear of every creature already swimming where the range has room: the draw, spread
// over the parts of the range that keep apart (the draw itself when none is left).
float SushiMiniGame::spawnHeight(float draw) const {
    std::vector<std::pair<float, float>> free{{minY1, maxY1}};
    for (auto* list : {&instantiatedFish, &instantiatedJellyFish})
        for (auto& c : *list) {
            float lo = c.position().y - kSpawnApart, hi = c.position().y + kSpawnApart;
            std::vector<std::pair<float, float>> left;
            for (auto [a, b] : free) {
                if (lo > a) left.push_back({a, std::min(b, lo)});
                if (hi < b) left.push_back({std::max(a, hi), b});
            }
            std::erase_if(left, [](auto& s) { return s.second <= s.first; });
            free = left;
        }
    float room = 0;
    for (auto [a, b] : free) room += b - a;
    if (room <= 0 || maxY1 <= minY1) return draw;
    float u = (draw - minY1) / (maxY1 - minY1) * room;
    for (auto [a, b] : free) {
        if (u <= b - a) return a + u;
        u -= b - a;
    }
    return free.back().second;
}

// The templates are kept hidden in the scene; a copy is shown, named as its template so that
// its swimming finds its pattern.
SceneObject SushiMiniGame::spawn(const SceneObject& original, float y) {
    SceneObject copy = SceneObject::clone(original, {original.position().x, y, 0});
    copy.setName(original.name());
    copy.setActive(true);
    copy.add<FishSwimming>();
    return copy;
}

// The pause runs on through catches; the next pair comes as soon as the hook is back.
Routine SushiMiniGame::delay() {
    co_await wait(kSpawnPause);
    instantiated = false;
}

void SushiMiniGame::catchStep() {
    if (occupied) return;
    auto onHook = [this](const std::vector<SceneObject>& swimming) {
        for (auto& c : swimming)
            if (shapesOverlap(c, hookCol)) return c;
        return SceneObject();
    };
    // Both passes run: a fish and a jellyfish on the hook in one frame are both caught.
    SceneObject caughtFish = onHook(instantiatedFish);
    if (caughtFish) hookUp(caughtFish, true);
    SceneObject caughtJelly = onHook(instantiatedJellyFish);
    if (caughtJelly) hookUp(caughtJelly, false);
    if (caughtFish || caughtJelly) play(reelSound);
}

void SushiMiniGame::hookUp(SceneObject creature, bool isFish) {
    Log::debug(isFish ? "fish1" : "fish2");
    occupied = true;
    stop = true;
    erase(isFish ? instantiatedFish : instantiatedJellyFish, creature);
    if (auto anim = creature.child(0).get<AnimationPlayer>()) anim->enabled = false;
    if (auto swim = creature.get<FishSwimming>()) swim->destroy();
    Vec3 at = hookCol.position();
    if (isFish)
        stepDone(at, completePS, completeSound);
    else
        play(wrongSound);
    creature.setPosition(at);
    creature.setParent(hook);
    Sequence::on(creature)
        .then(Tween::move(hook, {hook.position().x, kHookShowY, 0}, kLiftSeconds))
        .wait(kShowSeconds)
        .call([this, creature, isFish] { shown(creature, isFish); });
}

// Off the hook: a fish swims through the air into the bucket; a jellyfish drops back into the
// sea with a splash, and the bar shakes as it loses its fifth.
void SushiMiniGame::shown(SceneObject creature, bool isFish) {
    creature.setParent({});
    if (isFish) {
        Vec3 into = bucket ? bucket.position() : kHookUp;
        Sequence::on(creature)
            .then(Tween::move(creature, into, kToBucketSeconds))
            .with(Tween::scale(creature, {0.45f, 0.45f, 1}, kToBucketSeconds))
            .call([this, creature] { landed(creature, true); });
        return;
    }
    Vec3 at = creature.position();
    if (splashPS) splashPS->object().setPosition({at.x, kSurfaceY, 0});
    burst(splashPS);
    play(splashSound);
    Sequence::on(creature)
        .then(Tween::move(creature, {at.x, kSurfaceY - 1.6f, 0}, kBackToSeaSeconds))
        .with(Tween::fade(creature.child(0).get<SpriteView>(), 0, kBackToSeaSeconds))
        .call([creature] { SceneObject(creature).destroy(); });
    // The bar pays when a fish caught beside it is in the bucket, so that the fish counts first.
    Sequence::on(hook).wait(kToBucketSeconds).call([this] { landed(SceneObject(), false); });
}

void SushiMiniGame::landed(SceneObject creature, bool isFish) {
    if (creature) creature.destroy();
    // Once the bar is full the game is over: a jellyfish that came up with the fifth fish
    // neither empties the bar again nor sends the hook back, and the next button stays.
    if (barfull) return;
    if (isFish) {
        amount += kAmountPerCatch;
        if (bucket && completePS) {
            completePS->object().setPosition(bucket.position());
            burst(completePS);
        }
    } else {
        // Never below empty: the float residue of earlier catches must not make an empty-looking
        // bar cost a fish.
        if (amount > 0) shakeBar();
        amount = std::max(0.0f, amount - kAmountPerCatch);
        hide(button);
    }
    fillBar.get<UiImage>()->setFill(amount);
    if (amount >= 1.0f) {
        barfull = true;
        // The pad goes before the next button comes: nothing is left to steer, and the button
        // must not sit over the arrows.
        showAll({pad, up, down, left, right, Indicator1}, false);
        TaskComplete();
        startRoutine(nextScene());
        Tween::move(hook, kHookUp, kHookTravel);  // the line is wound in: nothing more is caught
        return;
    }
    lowerHook();
}

// The loss is seen where it happens: drops fall from the end of the fill and the bar shakes.
void SushiMiniGame::shakeBar() {
    auto image = fillBar.get<UiImage>();
    if (lossPS && image) {
        Aabb box = image->worldBox();
        float end = box.min.x + (box.max.x - box.min.x) * amount;
        lossPS->object().setPosition({end, box.center().y, 0});
    }
    burst(lossPS);
    for (SceneObject part : {fillBar, barFrame}) {
        if (!part) continue;
        Vec3 home = part.position();
        Tween::value(part, 0, 1, 0.45f, [part, home](float t) {
            SceneObject(part).setPosition(
                {home.x + 0.09f * std::sin(t * 6.2832f * 3) * (1 - t), home.y, home.z});
        });
    }
}

void SushiMiniGame::lowerHook() {
    if (descent_.isActive()) return;
    descent_ = Sequence::on(hook).then(Tween::move(hook, kHookReady, kHookTravel)).call([this] {
        stop = false;
        position = hook.position();
        occupied = false;
    });
    startRoutine(splash());
}

Routine SushiMiniGame::splash() {
    co_await wait(kSplashAfter);
    burst(splashPS);
    play(splashSound);
}

COOKABOO_CONTROLLER(SushiMiniGame);
