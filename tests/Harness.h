// The headless test harness: a real engine on real scene files, stepped frame by frame, with a
// pointer driven at world points.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/Services.h"

struct HarnessOptions {
    std::string dataDir;  // empty = a fresh temporary directory
    bool offline = false;
    bool noUrlOpener = false;  // a machine where no address opens (no browser, no store)
    std::string ads = "ok";
    unsigned seed = 1;
    int dish = 0;               // the stored number, as --dish takes it
    std::string contentDir;     // empty = the source tree
    bool retained = false;      // draw every frame into a retained picture, as a window does
    std::string fallbackScene;  // where a refused scene leads during play; empty = the run stops
};

class Harness : public InputSource {
public:
    explicit Harness(HarnessOptions o = {});
    ~Harness() override;

    // Starts at a catalogue scene (or any scene by name). False with the loader's message.
    bool load(int sceneNumber, std::string* error = nullptr);
    bool loadByName(const std::string& name, std::string* error = nullptr);

    void step(int frames = 1);
    void stepSeconds(float seconds);  // whole frames of 1/60 s, rounded up
    // Steps until the condition holds; false when it did not within maxFrames.
    bool runUntil(const std::function<bool()>& cond, int maxFrames = 6000);
    bool runUntilScene(const std::string& name, int maxFrames = 6000);

    // Pointer at world points. Each call queues events for the next step.
    void press(Vec3 world);
    void moveTo(Vec3 world);
    void release();
    void tap(Vec3 world);                       // press, step, release, step
    void drag(Vec3 from, Vec3 to, int frames);  // press, `frames` moves, release; steps through it
    void backKey();                             // held for one frame; steps through it
    // Clicks a UI button by object name or path (press and release at its centre).
    bool click(const std::string& button);

    SceneObject find(const std::string& nameOrPath) const;
    template <class T>
    T* controller() const {
        T* found = nullptr;
        engine_->forEachNode([&](Node* n) {
            for (auto& p : n->parts)
                if (!found)
                    if (auto* t = dynamic_cast<T*>(p.get())) found = t;
        });
        return found;
    }
    Engine& engine() { return *engine_; }
    std::string scene() const { return engine_->sceneName(); }
    const std::string& dataDir() const { return dataDir_; }
    long frame() const { return engine_->frame(); }
    // How often a clip was played since the harness started (or since `since`).
    int played(const std::string& clip, long since = 0) const;
    // How often a clip was stopped (a loop ended, a sound cut off) since then.
    int stopped(const std::string& clip, long since = 0) const;

    void feed(long frame, std::vector<InputEvent>& out) override;

private:
    std::unique_ptr<Engine> engine_;
    std::string dataDir_;
    bool ownDir_ = false;
    std::vector<InputEvent> queued_;
    Vec3 pointer_;
};

std::string sourceDir();
