// The engine: scenes, the frame loop and everything that outlives a scene. One per process.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Backend.h"
#include "Parts.h"
#include "SceneObject.h"

struct EngineOptions {
    bool headless = true;
    std::string contentDir = ".";  // holds scenes/ and assets/
    std::string dataDir;           // settings; empty = the user's data directory
    bool offline = false;
    // Headless runs open no address, they record it; with this they answer as a machine with no
    // browser and nothing that opens store pages.
    bool noUrlOpener = false;
    std::string ads = "ok";  // ok | nofill | fail | slow
    unsigned seed = 1;
    int width = 1440, height = 960;
    bool fullscreen = false;
    bool mute = false;
    bool boxes = false;
    bool trace = false;
    // Headless frames drawn every frame into a retained picture, the way a window draws them:
    // for tests that compare the two ways of drawing.
    bool retained = false;
    // The scene a window opens with: its sprites rasterise while the window is made.
    std::string firstScene;
    std::string icon;  // the window's icon, an SVG file
    // Where play goes back to when a scene cannot be loaded during play (the title, in a window).
    // Empty, or failing itself: the run stops and loadFailed() tells why.
    std::string fallbackScene;
};

class Scene {
public:
    std::string name;
    std::string file;
    Color background{1, 0.957f, 0.878f, 1};
    std::vector<std::shared_ptr<Node>> roots;
};

// Makes controllers by their class name, for the scene loader.
class ControllerRegistry {
public:
    using Factory = std::function<std::shared_ptr<Behaviour>()>;
    template <class T>
    void add() {
        factories_[T::kTypeName] = [] { return std::make_shared<T>(); };
    }
    std::shared_ptr<Behaviour> make(const std::string& name) const;
    bool has(const std::string& name) const { return factories_.count(name) != 0; }

private:
    std::map<std::string, Factory> factories_;
};

// The game's process-wide statics, so that the dump can show them and tests can start afresh.
struct StaticState {
    std::string name;
    std::function<void(class Fields&)> fields;
    std::function<void()> reset;
};

// Something that feeds the pointer instead of (or besides) the window: --input scripts, the
// built-in player, tests.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Called at the start of every frame, before input is read; pushes world-space events.
    virtual void feed(long frame, std::vector<InputEvent>& worldEvents) = 0;
};

// A sound started or stopped; only the last kKeptSounds are kept, with a count of the rest.
struct SoundRecord {
    long frame;
    std::string clip;
    std::string object;
    bool loop;
    bool stop = false;
};
constexpr size_t kKeptSounds = 4000;

class Engine {
public:
    explicit Engine(EngineOptions o);
    ~Engine();
    static Engine& get();
    static bool exists();

    const EngineOptions& options() const { return opt_; }
    // Where sprite files live: a sprite named "x" is spritesDir() + "x.svg".
    std::string spritesDir() const { return opt_.contentDir + "/assets/sprites/"; }
    ControllerRegistry& registry() { return registry_; }
    std::vector<StaticState>& statics() { return statics_; }
    void resetStatics();

    // Loads a scene file synchronously and makes it current (the start scene). Returns false
    // and fills `error` when the scene file is refused.
    bool startScene(const std::string& name, std::string& error);
    void requestScene(const std::string& name);
    Scene* scene() { return scene_.get(); }
    std::string sceneName() const { return scene_ ? scene_->name : std::string(); }
    bool sceneChangePending() const { return pending_.has_value(); }
    std::function<void(const std::string&)> onSceneStarted;  // --trace, the player
    std::string lastLoadError;
    // A scene requested during play was refused and there was nothing to fall back to; the
    // engine has asked to quit.
    bool loadFailed() const { return loadFailed_; }

    // One frame of the loop. `dt` is the real frame time; headless runs pass 1/60.
    void step(float dt);
    long frame() const { return frame_; }
    void setInputSource(InputSource* s) { input_ = s; }
    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }
    void cancelQuit() { quit_ = false; }

    // Drawing: a frame is rendered when there is a window or a screenshot is due.
    void requestScreenshot(const std::string& path) { screenshotPath_ = path; }
    bool screenshotFailed() const { return screenshotFailed_; }
    VideoBackend* video() { return video_.get(); }
    AudioBackend* audio() { return audio_.get(); }
    bool windowed() const { return !opt_.headless; }
    void setMuted(bool m);
    bool muted() const { return muted_; }
    void buildRenderList(RenderList& out);

    // All live objects of the current scene and the objects that survive loads, in scene order.
    void forEachNode(const std::function<void(Node*)>& f, bool includeInactive = true);
    static void forEachNodeBelow(Node* n, const std::function<void(Node*)>& f);
    SceneObject findByName(const std::string& name) const;
    SceneObject findByPath(const std::string& path) const;

    const std::deque<SoundRecord>& soundsPlayed() const { return sounds_; }
    long soundsDropped() const { return soundsDropped_; }
    void recordSound(SoundRecord r);
    std::vector<std::string>& urlsOpened() { return urls_; }
    std::string dumpJson();

    // Internals used by the parts, services and loader.
    struct Impl;
    Impl& impl() { return *impl_; }
    // Runs the parts' come-alive hooks; during play (clones) their start hooks follow at once.
    void bringAlive(Node* n, bool startNow = false);
    void attachAtRunTime(Node* n, const std::shared_ptr<Part>& p);
    void destroyLater(Node* n);
    void destroyPartLater(Part* p);
    std::vector<std::shared_ptr<Node>>& persistent() { return persistent_; }
    void markPersistent(Node* n);

private:
    void switchScene(std::unique_ptr<Scene> next);
    void processInput(float realDt);
    void endOfFrame();

    EngineOptions opt_;
    ControllerRegistry registry_;
    std::vector<StaticState> statics_;
    std::unique_ptr<Scene> scene_;
    std::shared_ptr<struct ParsedScene>
        firstParsed_;  // read for its sprites before the window, kept for startScene
    std::vector<std::pair<std::string, std::pair<int, int>>> firstSceneRest_;  // made after the first frame
    // A scene's sprites (found at their sizes in the current view) with the adverts', to make
    // ahead.
    std::vector<std::pair<std::string, std::pair<int, int>>> spritesAhead(
        std::vector<std::pair<std::string, std::pair<int, int>>> scene);
    std::vector<std::shared_ptr<Node>> persistent_;
    struct Pending;
    std::optional<std::shared_ptr<Pending>> pending_;
    std::unique_ptr<VideoBackend> video_;
    std::unique_ptr<AudioBackend> audio_;
    InputSource* input_ = nullptr;
    long frame_ = 0;
    bool quit_ = false;
    bool loadFailed_ = false;
    bool screenshotFailed_ = false;
    bool muted_ = false;
    std::string screenshotPath_;
    std::deque<SoundRecord> sounds_;
    long soundsDropped_ = 0;
    std::vector<std::string> urls_;
    std::unique_ptr<Impl> impl_;
};
