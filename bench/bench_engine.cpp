// Engine cost per frame for a busy scene: 200 sprites, 50 tweens and 20 routines. The update
// benchmark runs headless without drawing; the draw benchmark needs a display (run it under
// xvfb-run) and draws at 1920 x 1280. The scene benchmarks step the game's own scenes headless
// at 1920 x 1280 and draw each frame with the software renderer a window without a GPU uses.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/EngineImpl.h"
#include "platform/Registration.h"
#include "platform/Tween.h"
#include "shell/SceneCatalogue.h"
#include "shell/ScreenFader.h"
#include "shell/SelectFood.h"

namespace fs = std::filesystem;

namespace {
class Busy : public BehaviourOf<Busy> {
public:
    static constexpr const char* kTypeName = "Busy";
    void start() override {
        for (int i = 0; i < 20; ++i) startRoutine(tick(0.05f * static_cast<float>(i + 1)));
        int k = 0;
        for (int i = 0; i < 200 && k < 50; i += 4, ++k) {
            SceneObject o = SceneObject::find("S" + std::to_string(i));
            Tween::move(o, o.position() + Vec3{0.5f, 0.3f, 0}, 0.7f + 0.01f * static_cast<float>(k))
                .setLoops(-1);
        }
    }
    Routine tick(float every) {
        for (;;) {
            co_await wait(every);
            ++ticks;
        }
    }
    long ticks = 0;
};

std::string makeContent() {
    std::string dir = (fs::temp_directory_path() / ("cookaboo-bench-" + std::to_string(getpid()))).string();
    fs::create_directories(dir + "/scenes");
    std::error_code ec;
    fs::create_directory_symlink(std::string(COOKABOO_SOURCE_DIR) + "/assets", dir + "/assets", ec);
    nlohmann::json objects = nlohmann::json::array();
    const char* sprites[] = {"hint_ring", "button_next", "lock", "particle_star", "panel"};
    for (int i = 0; i < 200; ++i) {
        float x = -4.4f + 0.44f * static_cast<float>(i % 20), y = -2.9f + 0.6f * static_cast<float>(i / 20);
        objects.push_back({{"name", "S" + std::to_string(i)},
                           {"position", {x, y}},
                           {"rotation", (i * 7) % 30},
                           {"sprite", {{"image", sprites[i % 5]}, {"size", {0.6, 0.6}}, {"order", i % 7}}}});
    }
    objects.push_back({{"name", "Driver"}, {"controllers", {{{"type", "Busy"}}}}});
    std::ofstream(dir + "/scenes/Busy.json") << nlohmann::json{{"objects", objects}}.dump();
    return dir;
}

std::unique_ptr<Engine> makeEngine(bool headless) {
    static std::string content = makeContent();
    EngineOptions o;
    o.headless = headless;
    o.contentDir = content;
    o.width = 1920;
    o.height = 1280;
    o.mute = true;
    auto e = std::make_unique<Engine>(o);
    e->registry().add<Busy>();
    std::string error;
    if (!e->startScene("Busy", error)) std::abort();
    return e;
}

void EngineUpdate(benchmark::State& state) {
    auto e = makeEngine(true);
    for (int i = 0; i < 10; ++i) e->step(1.0f / 60.0f);
    for (auto _ : state) e->step(1.0f / 60.0f);
    state.counters["tweens"] = Tween::count();
}
BENCHMARK(EngineUpdate)->Unit(benchmark::kMicrosecond);

void DrawFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    setenv("SDL_RENDER_VSYNC", "0", 1);  // measure the drawing, not the display's refresh
    auto e = makeEngine(false);
    for (int i = 0; i < 20; ++i) e->step(1.0f / 60.0f);  // rasterise every sprite once
    for (auto _ : state) e->step(1.0f / 60.0f);
}
BENCHMARK(DrawFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A catalogue scene of the game with the burger dish, as a returning player meets it (the
// parent's pop-ups answered), stepped past its entrance.
std::unique_ptr<Engine> makeSceneEngine(int scene, const std::string& dataDir, bool window) {
    std::ofstream(dataDir + "/settings.json") << R"({"ConsentSet":1,"Consent":1,"IsWeRated":1})";
    EngineOptions o;
    o.headless = !window;
    o.retained = true;  // headless too, every frame is drawn as a window draws it
    o.contentDir = COOKABOO_SOURCE_DIR;
    o.dataDir = dataDir;
    o.width = 1920;
    o.height = 1280;
    o.mute = true;
    o.firstScene = SceneCatalogue::name(scene);
    auto e = std::make_unique<Engine>(o);
    registration::registerAll(*e);
    e->resetStatics();
    SelectFood::choice = Dish::Burger;
    std::string error;
    if (!e->startScene(o.firstScene, error)) return nullptr;
    // Every sprite shown is rasterised by then; a window makes them on its worker meanwhile.
    for (int i = 0; i < 120; ++i) {
        e->step(1.0f / 60.0f);
        if (window) usleep(10000);
    }
    return e;
}

// How many times over the sprites cover the view, counting each one's box within the view.
double coverOf(const RenderList& list) {
    double covered = 0;
    for (const DrawCommand& c : list.commands) {
        if (c.kind != DrawCommand::Sprite) continue;
        float x0 = c.sprite.corners[0].x, x1 = x0, y0 = c.sprite.corners[0].y, y1 = y0;
        for (const Vec2& p : c.sprite.corners) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        float w = std::min(x1, list.view.x + list.view.w) - std::max(x0, list.view.x);
        float h = std::min(y1, list.view.y + list.view.h) - std::max(y0, list.view.y);
        if (w > 0 && h > 0) covered += double(w) * double(h);
    }
    return covered / (double(list.view.w) * double(list.view.h));
}

enum class Frames {
    Whole,        // headless, every frame drawn whole
    Damage,       // headless, the picture redraws only what changed: a window's steady state
    WindowWhole,  // in a window, whole frames drawn and presented
    Still,        // headless as Damage, a frame every 1/20 s as a window draws a still screen
};

// Frames of a real scene: the game's step and its drawing. A retained picture would redraw only
// what changed, so for whole frames the scene's background colour is nudged by a shade before
// each measured frame: a picture whose background changes is drawn whole, and the shade costs
// nothing (a kitchen wall covers it, or it is one fill either way). A window draws only every
// third frame while just idle animations move, so it measures those frames alone.
void drawScene(benchmark::State& state, Frames frames) {
    bool window = frames == Frames::WindowWhole;
    if (window && !std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    int scene = int(state.range(0));
    float fade = float(state.range(1)) / 100.0f;
    struct DataDir {  // the scene's settings and progress, gone with the benchmark
        std::string path =
            (fs::temp_directory_path() / ("cookaboo-bench-scene-" + std::to_string(getpid()))).string();
        DataDir() { fs::create_directories(path); }
        ~DataDir() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } dir;
    auto e = makeSceneEngine(scene, dir.path, window);
    if (!e) {
        state.SkipWithError("the scene did not load");
        return;
    }
    state.SetLabel(e->sceneName());
    // The fader held part-way: the frames of every scene's entrance and exit.
    if (fade > 0) {
        ScreenFader* f = ScreenFader::instance.get();
        if (!f) {
            state.SkipWithError("the scene has no fader");
            return;
        }
        f->FadingDirection = 0;
        f->a = fade;
    }
    Color base = e->scene()->background, nudged = base;
    nudged.r = base.r > 0.5f ? base.r - 1.0f / 255.0f : base.r + 1.0f / 255.0f;
    bool odd = false;
    for (auto _ : state) {
        if (window) {
            state.PauseTiming();
            while ((e->frame() + 1) % 3 != 0) e->step(1.0f / 60.0f);
            state.ResumeTiming();
        }
        if (frames == Frames::Still) {
            // A window rests between the frames of a still screen, and what the painter reads
            // has left the caches by the next one: measured back to back, a frame costs half.
            state.PauseTiming();
            usleep(45000);
            state.ResumeTiming();
        }
        if (frames != Frames::Damage && frames != Frames::Still)
            e->scene()->background = (odd = !odd) ? nudged : base;
        e->step(frames == Frames::Still ? 3.0f / 60.0f : 1.0f / 60.0f);
    }
    RenderList list;
    e->buildRenderList(list);  // the last frame's drawing, for its figures
    state.counters["commands"] = double(list.commands.size());
    state.counters["cover"] = coverOf(list);
}

void DrawScene(benchmark::State& state) { drawScene(state, Frames::Whole); }
void DrawSceneDamage(benchmark::State& state) { drawScene(state, Frames::Damage); }
void DrawSceneWindow(benchmark::State& state) { drawScene(state, Frames::WindowWhole); }
void DrawSceneStill(benchmark::State& state) { drawScene(state, Frames::Still); }
// The scene's catalogue number, and how far the fader covers it (in %) for whole frames.
void sceneArgs(benchmark::internal::Benchmark* b, bool fading) {
    using namespace SceneCatalogue;
    b->Unit(benchmark::kMillisecond)->MinTime(2.0)->ArgNames({"scene", "fade"});
    for (int n : {kTitle, kAisle, kFrying, kDecoration}) {
        b->Args({n, 0});
        if (fading) b->Args({n, 50});
    }
}
BENCHMARK(DrawScene)->Apply([](auto* b) { sceneArgs(b, true); });
BENCHMARK(DrawSceneDamage)->Apply([](auto* b) { sceneArgs(b, false); });
BENCHMARK(DrawSceneWindow)->Apply([](auto* b) { sceneArgs(b, true); });
// Still screens where nothing but idle animations move, every painting thread counted: at 20
// frames a second, 1.5 ms a frame is 3 % of a core.
BENCHMARK(DrawSceneStill)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->MeasureProcessCPUTime()
    ->ArgNames({"scene", "fade"})
    ->Args({SceneCatalogue::kTitle, 0})
    ->Args({SceneCatalogue::kSelection, 0})
    ->Args({SceneCatalogue::kCutting, 0})
    ->Args({SceneCatalogue::kFishCatching, 0})
    ->Args({SceneCatalogue::kDoughMaking, 0});
}  // namespace

BENCHMARK_MAIN();
