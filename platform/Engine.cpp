#include "Engine.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <future>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "AdNetworkSdk.h"
#include "EngineImpl.h"
#include "Log.h"
#include "SceneLoader.h"
#include "Services.h"
#include "Tween.h"

namespace {
Engine* gEngine = nullptr;
constexpr float kEpsilon = 1e-5f;
// Headless scene changes complete after this many frames, so that runs repeat exactly.
constexpr int kHeadlessLoadFrames = 3;
#ifdef __EMSCRIPTEN__
constexpr bool kOneThread = true;
#else
constexpr bool kOneThread = false;
#endif
}  // namespace

static void markDestroyed(Node* n);

struct Engine::Pending {
    std::string name;
    // The scene file read and checked, and its pictures found at the view's scale, off the
    // main thread: both read files.
    struct Parsed {
        ParsedScene scene;
        std::vector<std::pair<std::string, std::pair<int, int>>> sprites;
    };
    std::future<Parsed> parsed;
    bool parsedReady = false;
    Parsed result;
    int framesLeft = kHeadlessLoadFrames;
    bool prefetchStarted = false;
};

std::shared_ptr<Behaviour> ControllerRegistry::make(const std::string& name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}

Engine::Engine(EngineOptions o) : opt_(std::move(o)), impl_(std::make_unique<Impl>()) {
    gEngine = this;
    impl_->rng.seed(opt_.seed);
    impl_->particleRng.seed(opt_.seed ^ 0x9e3779b9u);
    Log::setEcho(opt_.trace);
    Log::setClock([this] { return frame_; });
    std::string dir = opt_.dataDir.empty() ? SettingsStore::defaultDir() : opt_.dataDir;
    impl_->settings = std::make_unique<SettingsStore>(dir);
    BackendOptions bo;
    bo.headless = opt_.headless;
    bo.width = opt_.width;
    bo.height = opt_.height;
    bo.fullscreen = opt_.fullscreen;
    bo.retained = opt_.retained;
    bo.icon = opt_.icon;
    if (!opt_.headless && !opt_.firstScene.empty()) {
        firstParsed_ = std::make_shared<ParsedScene>(parseSceneFile(opt_.contentDir, opt_.firstScene));
        // The view's pixels per unit in a window of the asked size (3:2, letterboxed).
        float ppu = std::min(static_cast<float>(opt_.height), static_cast<float>(opt_.width) / 1.5f) / 6.4f;
        if (firstParsed_->error.empty())
            bo.firstSprites = spritesOf(*firstParsed_, ppu, opt_.contentDir, true);
    }
    video_ = makeVideoBackend(bo);
    audio_ = makeAudioBackend(opt_.headless);
    muted_ = opt_.mute;
    audio_->setMasterVolume(muted_ ? 0.0f : 1.0f);
    AdNetworkSdk::configure(opt_.ads == "nofill" ? AdNetworkSdk::Mode::NoFill
                            : opt_.ads == "fail" ? AdNetworkSdk::Mode::Fail
                            : opt_.ads == "slow" ? AdNetworkSdk::Mode::Slow
                                                 : AdNetworkSdk::Mode::Ok,
                            opt_.headless);
}

Engine::~Engine() {
    switchScene(nullptr);
    for (auto& n : persistent_) markDestroyed(n.get());
    persistent_.clear();
    Tween::killAll();
    for (auto& r : impl_->routines)
        if (r.handle) r.handle.destroy();
    impl_->routines.clear();
    AdNetworkSdk::reset();
    audio_.reset();
    video_.reset();
    Log::setClock(nullptr);
    gEngine = nullptr;
}

Engine& Engine::get() { return *gEngine; }
bool Engine::exists() { return gEngine != nullptr; }

void Engine::resetStatics() {
    for (auto& s : statics_)
        if (s.reset) s.reset();
}

void Engine::recordSound(SoundRecord r) {
    sounds_.push_back(std::move(r));
    if (sounds_.size() <= kKeptSounds) return;
    sounds_.pop_front();
    ++soundsDropped_;
}

void Engine::setMuted(bool m) {
    muted_ = m;
    audio_->setMasterVolume(m ? 0.0f : 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Scenes

bool Engine::startScene(const std::string& name, std::string& error) {
    // The first scene of a window was read already, for the sprites it rasterised early.
    ParsedScene p = firstParsed_ && firstParsed_->name == name ? std::move(*firstParsed_)
                                                               : parseSceneFile(opt_.contentDir, name);
    firstParsed_.reset();
    if (!p.error.empty()) {
        error = p.error;
        return false;
    }
    auto s = buildScene(p, registry_, opt_.contentDir, error);
    if (!s) return false;
    // The sprites hidden at the start (pop-ups, pieces that arrive later) and the adverts are made
    // once the first frame is up, not before it.
    if (!opt_.headless) firstSceneRest_ = spritesAhead(spritesOf(p, currentViewRect().ppu, opt_.contentDir));
    switchScene(std::move(s));
    return true;
}

std::vector<std::pair<std::string, std::pair<int, int>>> Engine::spritesAhead(
    std::vector<std::pair<std::string, std::pair<int, int>>> scene) {
    ViewRect v = currentViewRect();
    auto ads = AdNetworkSdk::sprites({v.x, v.y, v.w, v.h}, spritesDir());
    scene.insert(scene.end(), ads.begin(), ads.end());
    return scene;
}

void Engine::requestScene(const std::string& name) {
    auto p = std::make_shared<Pending>();
    p->name = name;
    std::string dir = opt_.contentDir;
    if (opt_.headless) {
        p->result.scene = parseSceneFile(dir, name);
        p->parsedReady = true;
    } else if (kOneThread) {
        // A browser page has one thread: the file is read now; its pictures are still made
        // between frames.
        p->result.scene = parseSceneFile(dir, name);
        if (p->result.scene.error.empty())
            p->result.sprites = spritesOf(p->result.scene, currentViewRect().ppu, dir);
        p->parsedReady = true;
    } else {
        float ppu = currentViewRect().ppu;
        p->parsed = std::async(std::launch::async, [dir, name, ppu] {
            Pending::Parsed r{parseSceneFile(dir, name), {}};
            if (r.scene.error.empty()) r.sprites = spritesOf(r.scene, ppu, dir);
            return r;
        });
    }
    pending_ = p;  // a second request replaces the first
}

void Engine::forEachNode(const std::function<void(Node*)>& f, bool includeInactive) {
    std::function<void(Node*)> walk = [&](Node* n) {
        if (n->destroyed) return;
        if (!includeInactive && !n->active) return;
        f(n);
        for (size_t i = 0; i < n->children.size(); ++i) walk(n->children[i].get());
    };
    if (scene_)
        for (size_t i = 0; i < scene_->roots.size(); ++i) walk(scene_->roots[i].get());
    for (size_t i = 0; i < persistent_.size(); ++i) walk(persistent_[i].get());
}

SceneObject Engine::findByName(const std::string& name) const {
    SceneObject found;
    const_cast<Engine*>(this)->forEachNode(
        [&](Node* n) {
            if (!found && n->name == name && n->effectiveActive()) found = SceneObject(n->shared_from_this());
        },
        false);
    return found;
}

SceneObject Engine::findByPath(const std::string& path) const {
    // The first object in scene order, shown or hidden, whose path is this one. Paths are built down the
    // tree and a branch whose path is not a start of the one sought is left at once: the player
    // asks this many times a frame, and building every object's path cost most of a run.
    std::function<Node*(const std::vector<std::shared_ptr<Node>>&, const std::string&)> among =
        [&](const std::vector<std::shared_ptr<Node>>& nodes, const std::string& above) -> Node* {
        for (size_t i = 0; i < nodes.size(); ++i) {
            Node* n = nodes[i].get();
            // Its own name is its name, or its name and "#2", "#3" ... after siblings of that name.
            if (n->destroyed || path.compare(above.size(), n->name.size(), n->name) != 0) continue;
            std::string p = above + SceneObject(n->shared_from_this()).ownName();
            if (p == path) return n;
            if (path.size() > p.size() && path.compare(0, p.size(), p) == 0 && path[p.size()] == '/')
                if (Node* f = among(n->children, p + "/")) return f;
        }
        return nullptr;
    };
    Node* n = scene_ ? among(scene_->roots, "") : nullptr;
    if (!n) n = among(persistent_, "");
    return n ? SceneObject(n->shared_from_this()) : SceneObject();
}

void Engine::bringAlive(Node* n, bool startNow) {
    if (n->alive) return;
    n->alive = true;
    for (size_t i = 0; i < n->parts.size(); ++i) {
        auto p = n->parts[i];
        p->onAttach();
        if (auto b = std::dynamic_pointer_cast<Behaviour>(p); b && !b->awoken) {
            b->awoken = true;
            b->comeAlive();
        }
    }
    for (size_t i = 0; i < n->children.size(); ++i) bringAlive(n->children[i].get(), false);
    if (!startNow) return;
    forEachNodeBelow(n, [](Node* q) {
        if (!q->effectiveActive()) return;
        for (size_t i = 0; i < q->parts.size(); ++i)
            if (auto b = std::dynamic_pointer_cast<Behaviour>(q->parts[i]); b && b->enabled) b->tryStart();
    });
}

void Engine::forEachNodeBelow(Node* n, const std::function<void(Node*)>& f) {
    if (n->destroyed) return;
    f(n);
    for (size_t i = 0; i < n->children.size(); ++i) forEachNodeBelow(n->children[i].get(), f);
}

void Engine::attachAtRunTime(Node* n, const std::shared_ptr<Part>& p) {
    if (!n->alive) return;  // comes alive with its object
    p->onAttach();
    if (auto b = std::dynamic_pointer_cast<Behaviour>(p)) {
        b->awoken = true;
        b->comeAlive();
        if (n->effectiveActive() && b->enabled) b->tryStart();
    }
}

static void markDestroyed(Node* n) {
    if (n->destroyed) return;
    n->destroyed = true;
    for (auto& p : n->parts) {
        if (p->destroyed()) continue;
        if (auto b = std::dynamic_pointer_cast<Behaviour>(p)) b->onDestroy();
        p->onDetach();
    }
    for (auto& c : n->children) markDestroyed(c.get());
}

void Engine::destroyLater(Node* n) {
    if (n->destroyed) return;
    markDestroyed(n);
    impl_->graveyard.push_back(n);
}

void Engine::destroyPartLater(Part* p) {
    p->destroyed_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(p)) b->onDestroy();
    p->onDetach();
    impl_->partGraveyard.push_back(p);
}

void Engine::markPersistent(Node* n) {
    if (n->persistent) return;
    // Only a root survives on its own; a child takes its topmost parent along.
    while (n->parent) n = n->parent;
    auto self = n->shared_from_this();
    if (n->scene) std::erase(n->scene->roots, self);
    n->persistent = true;
    n->scene = nullptr;
    persistent_.push_back(self);
}

void Engine::switchScene(std::unique_ptr<Scene> next) {
    if (scene_) {
        for (auto& r : scene_->roots) markDestroyed(r.get());
        scene_.reset();  // frees the old objects; their routines and tweens end with them
#ifdef __GLIBC__
        // A scene's sprites and objects leave large holes in the heap; hand them back to the
        // system rather than keeping the high-water mark of the biggest scene for the whole run.
        malloc_trim(0);
#endif
    }
    impl_->pressedButton = {};
    impl_->pressedArea.reset();
    impl_->touching.clear();
    scene_ = std::move(next);
    if (!scene_) return;
    for (auto& r : scene_->roots) r->scene = scene_.get();
    for (size_t i = 0; i < scene_->roots.size(); ++i) bringAlive(scene_->roots[i].get());
    if (onSceneStarted) onSceneStarted(scene_->name);
}

// ---------------------------------------------------------------------------------------------
// The frame

void Engine::step(float realDt) {
    Impl& im = *impl_;
    ++frame_;
    im.settings->retry();  // a change that met another copy's lock, a second later

    // A scene requested by name replaces the current one at this boundary once it is ready.
    if (pending_) {
        auto p = *pending_;
        if (!p->parsedReady && p->parsed.valid() &&
            p->parsed.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            p->result = p->parsed.get();
            p->parsedReady = true;
        }
        bool ready = false;
        if (p->parsedReady) {
            if (opt_.headless) {
                ready = --p->framesLeft <= 0;
            } else if (p->result.scene.error.empty()) {
                if (!p->prefetchStarted) {
                    video_->prefetchScene(spritesAhead(std::move(p->result.sprites)));
                    p->prefetchStarted = true;
                }
                ready = video_->prefetchDone();
            } else {
                ready = true;
            }
        }
        if (ready) {
            pending_.reset();
            std::string error = p->result.scene.error;
            std::unique_ptr<Scene> s;
            if (error.empty()) s = buildScene(p->result.scene, registry_, opt_.contentDir, error);
            if (s) {
                switchScene(std::move(s));
            } else {
                // Never leave the child on a screen that waits for a scene that will not come.
                lastLoadError = error;
                Log::warn(error);
                if (!opt_.fallbackScene.empty() && p->name != opt_.fallbackScene) {
                    Log::warn("cannot load '" + p->name + "'; back to '" + opt_.fallbackScene + "'");
                    requestScene(opt_.fallbackScene);
                } else {
                    loadFailed_ = true;
                    quit_ = true;
                }
            }
        }
    }

    im.realDt = realDt;
    im.dt = realDt * im.timeScale;
    im.scaledTime += im.dt;
    im.realTime += realDt;

    processInput(realDt);
    AdNetworkSdk::pump(realDt);

    // Per-frame hooks in scene order; a behaviour's start runs before its first update.
    auto& live = im.scratch;
    live.clear();
    forEachNode(
        [&](Node* n) {
            if (!(n->kinds & KindBehaviour)) return;
            for (auto& p : n->parts)
                if (!p->destroyed())
                    if (auto* b = dynamic_cast<Behaviour*>(p.get()); b && b->enabled)
                        live.push_back(std::static_pointer_cast<Behaviour>(p));
        },
        false);
    for (auto& b : live)
        if (!b->started && !b->destroyed() && b->object().effectiveActive()) b->tryStart();
    for (auto& b : live) {
        Node* n = b->object().node();
        if (b->started && !b->destroyed() && b->enabled && n && !n->destroyed && n->effectiveActive())
            b->update();
    }

    // Routines whose waits have elapsed, in the order they were started.
    for (size_t i = 0; i < im.routines.size(); ++i) {
        RoutineSlot& r = im.routines[i];
        if (!r.handle) continue;  // stopped, or ended where a tween resumed it
        auto owner = r.owner.lock();
        auto beh = r.behaviour.lock();
        if (!owner || owner->destroyed || !beh || beh->destroyed()) {
            r.handle.destroy();
            r.handle = {};
            continue;
        }
        if (!waitElapsed(r.handle.promise())) continue;
        Routine::Handle h = r.handle;
        h.resume();  // may start routines: `r` is not used after this
        if (h.done()) {
            h.destroy();
            im.routines[i].handle = {};
        }
    }
    std::erase_if(im.routines, [](const RoutineSlot& r) { return !r.handle; });

    Tween::advanceAll(im.dt);
    stepPhysics(im.dt);
    stepAnimations(im.dt);

    // Draw: world, UI, overlay. The overlay hooks run every frame, drawn or not, because the
    // fader keeps its state there.
    im.drawing = (!opt_.headless && !im.minimized) || opt_.retained || !screenshotPath_.empty();
    RenderList list;
    buildRenderList(list);
    // A window where only idle animations move draws them at a third of the frame rate: a
    // bouncing hint reads the same, and the machine rests (every drawn pixel costs CPU where
    // there is no GPU). The game itself still steps every frame.
    constexpr int kIdleStride = 3;
    bool rest = !opt_.headless && screenshotPath_.empty() && im.idleFrames > 0 && frame_ % kIdleStride != 0;
    if (im.drawing && !rest) {
        video_->render(list);
        if (!screenshotPath_.empty()) {
            if (!video_->savePng(screenshotPath_)) {
                Log::warn("could not write " + screenshotPath_);
                screenshotFailed_ = true;
            }
            screenshotPath_.clear();
        }
        if (!opt_.headless) video_->present();
    }
    if (!firstSceneRest_.empty() && frame_ == 1) video_->prefetch(std::exchange(firstSceneRest_, {}));

    endOfFrame();
}

void Engine::endOfFrame() {
    Impl& im = *impl_;
    for (Part* p : im.partGraveyard) {
        if (auto n = p->owner_.lock())
            std::erase_if(n->parts, [p](const std::shared_ptr<Part>& q) { return q.get() == p; });
    }
    im.partGraveyard.clear();
    // Free destroyed objects. Collected first, because freeing one may free others below it.
    std::vector<std::shared_ptr<Node>> keep;
    for (Node* n : im.graveyard) {
        if (n->parent && !n->parent->destroyed) {
            auto& sib = n->parent->children;
            std::erase_if(sib, [n](const std::shared_ptr<Node>& c) { return c.get() == n; });
        } else if (!n->parent) {
            if (scene_)
                std::erase_if(scene_->roots, [n](const std::shared_ptr<Node>& c) { return c.get() == n; });
            std::erase_if(persistent_, [n](const std::shared_ptr<Node>& c) { return c.get() == n; });
        }
    }
    im.graveyard.clear();
}

// ---------------------------------------------------------------------------------------------
// Routines

bool waitElapsed(Routine::promise_type& p) {
    using Clock = Routine::promise_type::Clock;
    switch (p.clock) {
        case Clock::Scaled:
            return Time::time() - p.begun >= p.seconds - kEpsilon;
        case Clock::Real:
            return Time::realTime() - p.begun >= p.seconds - kEpsilon;
        case Clock::Frames:
            return static_cast<double>(Time::frameCount()) - p.begun >= p.seconds;
        case Clock::Until:
            return !p.until || p.until();
        case Clock::Signal:
            return p.signalled;
    }
    return true;
}

void RoutineWait::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.clock = clock;
    p.seconds = amount;
    p.until = until;
    switch (clock) {
        case Routine::promise_type::Clock::Scaled:
            p.begun = Time::time();
            break;
        case Routine::promise_type::Clock::Real:
            p.begun = Time::realTime();
            break;
        case Routine::promise_type::Clock::Frames:
            p.begun = static_cast<double>(Time::frameCount());
            break;
        case Routine::promise_type::Clock::Until:
        case Routine::promise_type::Clock::Signal:
            p.begun = 0;
            break;
    }
}

namespace {
RoutineSlot* slotOf(std::uint64_t id) {
    if (!Engine::exists()) return nullptr;
    for (auto& r : Engine::get().impl().routines)
        if (r.handle && r.handle.promise().id == id) return &r;
    return nullptr;
}
}  // namespace

void resumeRoutineNow(std::uint64_t id) {
    RoutineSlot* r = slotOf(id);
    if (!r) return;
    auto owner = r->owner.lock();
    auto beh = r->behaviour.lock();
    if (!owner || owner->destroyed || !beh || beh->destroyed()) return;  // the frame loop ends it
    Routine::Handle h = r->handle;
    h.promise().signalled = true;
    h.resume();  // may start routines and move the slots: look the slot up again afterwards
    if (!h.done()) return;
    for (auto& s : Engine::get().impl().routines)
        if (s.handle == h) s.handle = {};
    h.destroy();
}

void releaseRoutine(std::uint64_t id) {
    if (RoutineSlot* r = slotOf(id)) r->handle.promise().signalled = true;
}

void Behaviour::startRoutine(Routine r) {
    Routine::Handle h = r.release();
    if (!h) return;
    auto owner = object().shared();
    if (!owner || destroyed()) {
        h.destroy();
        return;
    }
    h.resume();
    if (h.done()) {
        h.destroy();
        return;
    }
    Engine::get().impl().routines.push_back(
        RoutineSlot{h, owner, std::static_pointer_cast<Part>(shared_from_this())});
}

void Behaviour::stopAllRoutines() {
    for (auto& r : Engine::get().impl().routines) {
        if (r.handle && r.behaviour.lock().get() == this) {
            r.handle.destroy();
            r.handle = {};
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Services

namespace Time {
float deltaTime() { return Engine::get().impl().dt; }
float realDeltaTime() { return Engine::get().impl().realDt; }
float timeScale() { return Engine::get().impl().timeScale; }
void setTimeScale(float s) { Engine::get().impl().timeScale = std::max(0.0f, s); }
double time() { return Engine::get().impl().scaledTime; }
double realTime() { return Engine::get().impl().realTime; }
long frameCount() { return Engine::get().frame(); }
}  // namespace Time

namespace Input {
bool pointerDown() { return Engine::get().impl().down; }
bool pointerUp() { return Engine::get().impl().up; }
bool pointerHeld() { return Engine::get().impl().held; }
Vec3 pointerPosition() { return Engine::get().impl().pointer; }
bool keyHeld(GameKey) { return Engine::get().impl().escapeHeld; }
bool keyDown(GameKey) { return Engine::get().impl().escapeDown; }
void setMultiTouch(bool on) { Engine::get().impl().multiTouch = on; }
bool multiTouch() { return Engine::get().impl().multiTouch; }
void setCursorVisible(bool on) {
    Engine::get().impl().cursorVisible = on;
    if (auto* v = Engine::get().video()) v->setCursorVisible(on);
}
bool cursorVisible() { return Engine::get().impl().cursorVisible; }
}  // namespace Input

ViewRect currentViewRect() {
    Engine& e = Engine::get();
    float W = static_cast<float>(e.video()->width()), H = static_cast<float>(e.video()->height());
    float a = e.impl().aspect;
    ViewRect r{};
    if (W / H > a) {
        r.h = H;
        r.w = H * a;
    } else {
        r.w = W;
        r.h = W / a;
    }
    r.x = (W - r.w) * 0.5f;
    r.y = (H - r.h) * 0.5f;
    r.ppu = r.h / 6.4f;
    return r;
}

namespace ViewCamera {
void setAspect(float a) {
    if (a > 0) Engine::get().impl().aspect = a;
}
float aspect() { return Engine::get().impl().aspect; }
float viewHeight() { return 6.4f; }
float viewWidth() { return 6.4f * aspect(); }
int screenWidth() { return Engine::get().video()->width(); }
int screenHeight() { return Engine::get().video()->height(); }
float pixelsPerUnit() { return currentViewRect().ppu; }
Vec3 screenToWorld(Vec3 s) {
    ViewRect r = currentViewRect();
    float H = static_cast<float>(screenHeight());
    float cx = r.x + r.w * 0.5f, cy = H - (r.y + r.h * 0.5f);
    return {(s.x - cx) / r.ppu, (s.y - cy) / r.ppu, 0};
}
Vec3 worldToScreen(Vec3 w) {
    ViewRect r = currentViewRect();
    float H = static_cast<float>(screenHeight());
    float cx = r.x + r.w * 0.5f, cy = H - (r.y + r.h * 0.5f);
    return {cx + w.x * r.ppu, cy + w.y * r.ppu, 0};
}
}  // namespace ViewCamera

namespace Random {
int range(int a, int b) {
    if (b <= a) return a;
    auto span = static_cast<unsigned>(b - a);
    return a + static_cast<int>(Engine::get().impl().rng() % span);
}
float range(float a, float b) {
    double u = static_cast<double>(Engine::get().impl().rng()) / 4294967295.0;
    return static_cast<float>(a + (b - a) * u);
}
}  // namespace Random

namespace Settings {
bool hasKey(const std::string& key) { return Engine::get().impl().settings->hasKey(key); }
int getInt(const std::string& key) { return Engine::get().impl().settings->getInt(key); }
void setInt(const std::string& key, int value) { Engine::get().impl().settings->setInt(key, value); }
}  // namespace Settings

namespace Overlay {
Color color() { return Engine::get().impl().overlayColor; }
void setColor(Color c) { Engine::get().impl().overlayColor = c; }
void setDepth(int d) { Engine::get().impl().overlayDepth = d; }
void drawTexture(float x, float y, float w, float h, const Sprite& tex) {
    auto& im = Engine::get().impl();
    im.overlay.push_back({im.overlayDepth, {x, y, w, h}, tex, im.overlayColor, im.overlaySeq++});
}
}  // namespace Overlay

namespace App {
void quit() { Engine::get().requestQuit(); }
bool quitRequested() { return Engine::get().quitRequested(); }
std::string activeSceneName() { return Engine::get().sceneName(); }
void loadScene(const std::string& name) { Engine::get().requestScene(name); }
void setMuted(bool m) { Engine::get().setMuted(m); }
bool muted() { return Engine::get().muted(); }
}  // namespace App
