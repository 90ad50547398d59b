// The game in a browser page: the same command line (the page makes it from its address), the
// same run, frame by frame from the browser's animation frames. A hidden tab gets no animation
// frames, so it neither steps nor draws. The page reads the run's state through the functions
// exported below.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../CommandLine.h"
#include "../Game.h"
#include "platform/Engine.h"

namespace {
std::unique_ptr<GameRun> gRun;
bool gRunning = false;
double gLastFrame = 0;
bool gFixedFrames = false;  // frames of 1/60 s, each stepped only once its pictures are made
const char* kSettingsFile = "/data/settings.json";
struct stat gSettingsSeen {};

// clang-format off
EM_JS(void, pageStore, (const char* text), {
    try { window.localStorage.setItem(Module.cookabooSettingsKey, UTF8ToString(text)); } catch (e) {}
});
EM_JS(void, pageEnded, (int code), { if (Module.cookabooEnded) Module.cookabooEnded(code); });
EM_JS(int, pageRasterBusy, (), { return Module.cookabooRaster.busy() ? 1 : 0; });
// clang-format on

// The settings file is replaced whole on every write (a new file renamed over the old one): a
// new inode or size or time means the game wrote it, and the browser's storage gets the text.
void keepSettings() {
    struct stat st {};
    if (stat(kSettingsFile, &st) != 0) return;
    if (st.st_ino == gSettingsSeen.st_ino && st.st_size == gSettingsSeen.st_size &&
        st.st_mtime == gSettingsSeen.st_mtime)
        return;
    gSettingsSeen = st;
    std::ifstream in(kSettingsFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (in) pageStore(text.str().c_str());
}

void end(int code) {
    gRunning = false;
    keepSettings();
    pageEnded(code);
}

void frame() {
    if (!gRunning) return;
    double now = emscripten_get_now();
    float dt = gLastFrame > 0 ? float((now - gLastFrame) / 1000.0) : 1.0f / 60.0f;
    gLastFrame = now;
    if (gFixedFrames) {
        if (pageRasterBusy()) return;
        dt = 1.0f / 60.0f;
    }
    bool more = gRun->frame(dt);
    keepSettings();
    if (!more) end(gRun->finish());
}
}  // namespace

extern "C" {
// The same JSON as --dump, of the frame just stepped.
EMSCRIPTEN_KEEPALIVE const char* cookaboo_dump() {
    static std::string text;
    text = Engine::exists() ? Engine::get().dumpJson() : std::string("{}");
    return text.c_str();
}
EMSCRIPTEN_KEEPALIVE void cookaboo_fixed_frames(int on) { gFixedFrames = on != 0; }
}

int main(int argc, char** argv) {
    std::string error;
    auto c = parseCommandLine(argc, argv, error);
    if (!c) {
        std::fprintf(stderr, "cookaboo: %s\n", error.c_str());
        pageEnded(2);
        return 2;
    }
    gRun = std::make_unique<GameRun>(*c);
    if (int code = gRun->start()) {
        pageEnded(code);
        return code;
    }
    stat(kSettingsFile, &gSettingsSeen);
    gRunning = true;
    // The browser calls frame() before every repaint; main returns and the page lives on.
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
