// Engine cost per frame for a busy scene: 200 sprites, 50 tweens and 20 routines. The update
// benchmark runs headless without drawing; the draw benchmark needs a display (run it under
// xvfb-run) and draws at 1920 x 1280.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/EngineImpl.h"
#include "platform/Tween.h"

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
            Tween::move(o, o.position() + Vec3{0.5f, 0.3f, 0}, 0.7f + 0.01f * static_cast<float>(k)).setLoops(-1);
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
}  // namespace

BENCHMARK_MAIN();
