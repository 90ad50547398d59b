#include "Game.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "ExecClock.h"
#include "InputScript.h"
#include "InstallPaths.h"
#include "Monkey.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "platform/Registration.h"
#include "player/Player.h"
#include "shell/SceneCatalogue.h"
#include "shell/SelectFood.h"

namespace fs = std::filesystem;

namespace {
// CPU time of the calling thread in milliseconds: beside a frame's wall time it tells the game's
// own work from the time the system gave to others.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

constexpr float kHeadlessFrame = 1.0f / 60.0f;

// SIGTERM (a session ending, `kill`) and SIGINT (Ctrl+C) end the run at the next frame, in every
// state, through the same way out as closing the window. Set before SDL starts, which then leaves
// the two signals to us instead of turning them into a quit event that a run without a window
// never reads.
volatile std::sig_atomic_t gStopSignal = 0;
extern "C" void onStopSignal(int sig) { gStopSignal = sig; }
void catchStopSignals() {
    gStopSignal = 0;
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGINT}) sigaction(sig, &sa, nullptr);
}

// Feeds the pointer script, the monkey and the player, in that order, in one frame. While the
// monkey plays the player waits; then it takes over the scene the monkey left.
class Inputs : public InputSource {
public:
    InputSource* script = nullptr;
    Monkey* monkey = nullptr;
    Player* player = nullptr;
    void feed(long frame, std::vector<InputEvent>& out) override {
        if (script) script->feed(frame, out);
        if (monkey && monkey->active(frame)) {
            monkey->feed(frame, out);
            handOver_ = true;
            return;
        }
        if (!player) return;
        if (handOver_) player->sceneStarted(Engine::get().sceneName());
        handOver_ = false;
        player->feed(frame, out);
    }

private:
    bool handOver_ = false;
};

// A whole dump replaces the file only once it is complete; lines of --dump-every are added to
// the file this run made.
bool writeFile(const std::string& path, const std::string& text, bool append) {
    if (!append) {
        std::string why;
        return Files::replace(path, text + "\n", why);
    }
    std::ofstream out(path, std::ios::app);
    out << text << "\n";
    out.close();
    return static_cast<bool>(out);
}

// An output named on the command line must be writable before the run starts: a long run
// that cannot leave its result is a failure, not a success without a word.
bool writable(const std::string& flag, const std::string& path, std::string& error) {
    std::string why;
    if (Files::writableOutput(path, why)) return true;
    error = flag + " " + (path.empty() ? std::string("''") : path) + ": " + why;
    return false;
}
}  // namespace

struct GameRun::State {
    explicit State(const CommandLine& cl) : c(cl) {}
    CommandLine c;
    std::string catalogues;
    InputScript script;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Player> player;
    std::unique_ptr<Monkey> monkey;
    Inputs inputs;
    bool written = true;
    int code = 0;
    float longestFrame = 0;
    long workFrames = 0, overFrame = 0, overTwo = 0;  // of the game's own work, as below
    // The game's own work in a frame (stepping, drawing, presenting) without the pacing sleep:
    // the busiest such frame of each scene, and each scene change's frame.
    struct Busiest {
        std::string scene;
        double ms = 0, cpuMs = 0;  // wall time, and the CPU time of this thread within it
        long frame = 0;
    } busiest;
    void reportBusiest() const {
        if (busiest.scene.empty()) return;
        char ms[64];
        std::snprintf(ms, sizeof ms, "%.1f ms (frame %ld, %.1f ms on the CPU)", busiest.ms, busiest.frame,
                      busiest.cpuMs);
        Log::debug("busiest frame in " + busiest.scene + ": " + ms);
    }
};

GameRun::GameRun(const CommandLine& c) : s_(std::make_unique<State>(c)) {}
GameRun::~GameRun() = default;
Engine& GameRun::engine() { return *s_->engine; }

int GameRun::start() {
    State& s = *s_;
    const CommandLine& c = s.c;
    catchStopSignals();
    EngineOptions o;
    o.headless = c.headless;
    o.contentDir = c.content.empty() ? InstallPaths::contentDir() : c.content;
    if (o.contentDir.empty()) {
        std::fprintf(stderr,
                     "cookaboo: the game's scenes and pictures are not where the program was installed; "
                     "--content DIR says where they are\n");
        return 2;
    }
    o.dataDir = c.dataDir;
    o.offline = c.offline;
    o.ads = c.ads;
    o.seed = c.seed;
    o.width = c.width;
    o.height = c.height;
    o.fullscreen = c.fullscreen;
    o.mute = c.mute;
    o.boxes = c.boxes;
    o.trace = c.trace;
    o.firstScene = SceneCatalogue::name(c.scene >= 0 ? c.scene : 0);
    o.icon = o.contentDir + "/assets/icon/com.cookaboo.kitchen.svg";

    s.catalogues = InstallPaths::localeDir();
    Messages::useSystemLanguage(s.catalogues);
    // In a window a child is taken back to the title; a headless run stops with the file's name,
    // and so does the built-in player, which would otherwise play back to the refused scene for
    // ever.
    if (!c.headless && c.autoplay.empty()) o.fallbackScene = SceneCatalogue::name(SceneCatalogue::kTitle);

    std::string outputError;
    if ((!c.dump.empty() && !writable("--dump", c.dump, outputError)) ||
        (!c.screenshot.empty() && !writable("--screenshot", c.screenshot, outputError))) {
        std::fprintf(stderr, "cookaboo: %s\n", outputError.c_str());
        return 2;
    }

    if (!c.input.empty()) {
        std::string err;
        if (!s.script.load(c.input, err)) {
            std::fprintf(stderr, "cookaboo: %s\n", err.c_str());
            return 2;
        }
    }

    s.engine = std::make_unique<Engine>(o);
    Engine& engine = *s.engine;
    if (std::string why = engine.video()->startError(); !why.empty()) {
        std::fprintf(stderr,
                     "cookaboo: %s\ncookaboo: the game needs a display to play in; --headless runs without "
                     "one\n",
                     why.c_str());
        return 2;
    }
    registration::registerAll(engine);
    Log::debug("content: " + o.contentDir);
    Log::debug("messages: " + (s.catalogues.empty() ? std::string("the system's") : s.catalogues));
    if (!c.autoplay.empty()) s.player = std::make_unique<Player>(c.autoplay);
    if (c.monkey > 0) s.monkey = std::make_unique<Monkey>(c.seed, c.monkey);
    s.inputs.monkey = s.monkey.get();
    s.inputs.script = c.input.empty() ? nullptr : &s.script;
    s.inputs.player = s.player.get();
    engine.setInputSource(&s.inputs);
    engine.onSceneStarted = [&s](const std::string& name) {
        if (s.c.trace) std::fprintf(stderr, "scene: %s\n", name.c_str());
        if (s.player) s.player->sceneStarted(name);
    };

    int first = c.scene >= 0 ? c.scene : 0;
    if (c.scene >= 0) SelectFood::choice = c.dish;
    std::string error;
    if (!engine.startScene(SceneCatalogue::name(first), error)) {
        std::fprintf(stderr, "cookaboo: %s\n", error.c_str());
        return 2;
    }

    if (c.dumpEvery > 0) {
        std::string why;
        s.written = Files::replace(c.dump, "", why);  // fresh for this run
    }
    return 0;
}

bool GameRun::frame(float realDt) {
    State& s = *s_;
    const CommandLine& c = s.c;
    Engine& engine = *s.engine;
    if (gStopSignal) {
        Log::debug(std::string("stopped by ") + (gStopSignal == SIGTERM ? "SIGTERM" : "SIGINT"));
        s.code = 128 + gStopSignal;  // what a shell reports for a program a signal ended
        return false;
    }
    // The monkey answers the exit question Yes now and then; a test run carries on.
    if (engine.quitRequested() && s.monkey && s.monkey->active(engine.frame()) && !engine.loadFailed()) {
        Log::debug("the monkey asked to quit at frame " + std::to_string(engine.frame()) + "; carrying on");
        engine.cancelQuit();
    }
    if (engine.quitRequested()) return false;
    long next = engine.frame() + 1;
    if (!c.screenshot.empty() && next == c.atFrame) engine.requestScreenshot(c.screenshot);
    float dt = kHeadlessFrame;
    if (!c.headless) {
        dt = realDt;
        if (engine.frame() > 1) s.longestFrame = std::max(s.longestFrame, dt);
        if (engine.frame() > 1 && dt > 0.05f)
            Log::debug("slow frame " + std::to_string(engine.frame()) + " in " + engine.sceneName() + ": " +
                       std::to_string(static_cast<int>(dt * 1000.0f)) + " ms");
        dt = std::min(std::max(dt, 0.0f), 0.1f);  // a stall never jumps the game ahead
    }
    auto workStart = std::chrono::steady_clock::now();
    double cpuStart = c.headless ? 0 : threadCpuMs();
    engine.step(dt);
    if (!c.headless && engine.frame() > 1) {
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - workStart).count();
        double cpuMs = threadCpuMs() - cpuStart;
        ++s.workFrames;
        s.overFrame += ms > 16.7;
        s.overTwo += ms > 33.3;
        if (engine.sceneName() != s.busiest.scene) {
            s.reportBusiest();
            s.busiest = {engine.sceneName(), 0, 0, 0};
            Log::debug("scene change to " + s.busiest.scene + ": " + std::to_string(int(ms)) + " ms");
        } else if (ms > s.busiest.ms) {
            s.busiest.ms = ms, s.busiest.cpuMs = cpuMs, s.busiest.frame = engine.frame();
        }
    }
    if (engine.frame() == 1 && !c.headless)  // timings stay out of headless dumps, which repeat exactly
        Log::debug("first frame presented after " +
                   std::to_string(static_cast<int>(secondsSinceExec() * 1000.0)) + " ms");
    if (c.dumpEvery > 0 && engine.frame() % c.dumpEvery == 0)
        s.written = writeFile(c.dump, engine.dumpJson(), true) && s.written;
    if (s.player && s.player->finished()) return false;
    if (c.frames > 0 && engine.frame() >= c.frames) {
        // The player promised the table: stopping short of it is not a success.
        if (s.player) {
            std::fprintf(stderr, "cookaboo: --frames %ld ended the run before the table, in %s\n", c.frames,
                         s.player->where().c_str());
            s.code = 1;
        }
        return false;
    }
    // A headless run asked for a picture and no end of its own ends with the picture.
    if (c.headless && !c.screenshot.empty() && c.frames < 0 && !s.player && engine.frame() >= c.atFrame)
        return false;
    if (s.player && s.player->stuck()) {
        std::fprintf(stderr, "cookaboo: the player got stuck in %s\n", s.player->where().c_str());
        s.code = 1;
        return false;
    }
    return true;
}

int GameRun::finish() {
    State& s = *s_;
    const CommandLine& c = s.c;
    Engine& engine = *s.engine;
    s.reportBusiest();
    if (!c.headless) {
        Log::debug("longest frame: " + std::to_string(static_cast<int>(s.longestFrame * 1000.0f)) + " ms");
        Log::debug("frames over 16.7 ms: " + std::to_string(s.overFrame) +
                   ", over 33 ms: " + std::to_string(s.overTwo) + " of " + std::to_string(s.workFrames));
    }
    if (!c.dump.empty() && c.dumpEvery == 0) s.written = writeFile(c.dump, engine.dumpJson(), false);
    if (engine.loadFailed()) {
        std::fprintf(stderr, "cookaboo: %s\n", engine.lastLoadError.c_str());
        return 2;
    }
    if (!s.written) {
        std::fprintf(stderr, "cookaboo: --dump %s: could not be written\n", c.dump.c_str());
        return 2;
    }
    if (!c.screenshot.empty() && (engine.screenshotFailed() || engine.frame() < c.atFrame)) {
        if (engine.screenshotFailed())
            std::fprintf(stderr, "cookaboo: --screenshot %s: could not be written\n", c.screenshot.c_str());
        else
            std::fprintf(stderr,
                         "cookaboo: --screenshot: the run ended at frame %ld, before --at-frame %ld\n",
                         engine.frame(), c.atFrame);
        return 2;
    }
    return s.code;
}

int runGame(const CommandLine& c) {
    GameRun run(c);
    if (int code = run.start()) return code;
    auto frameStart = std::chrono::steady_clock::now();
    const auto framePeriod = std::chrono::microseconds(16667);
    for (;;) {
        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - frameStart).count();
        frameStart = now;
        if (!run.frame(dt)) break;
        if (!c.headless) {
            // vsync paces the frames where the driver has it; this caps them where it does not.
            auto until = frameStart + framePeriod;
            if (std::chrono::steady_clock::now() < until) std::this_thread::sleep_until(until);
        }
    }
    return run.finish();
}
