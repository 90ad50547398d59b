/*
 * Runs a real engine without a window and plays the part of its input source. Pointer and key
 * calls only append events to a queue; when the engine asks through feed during a step, it takes
 * the whole queue. Time moves only through step, so a press and its release need a step between
 * them to fall in different frames.
 */
#include "Harness.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "platform/Registration.h"
#include "shell/SceneCatalogue.h"
#include "shell/SelectFood.h"

namespace fs = std::filesystem;

std::string sourceDir() { return COOKABOO_SOURCE_DIR; }

// The dish is chosen after resetStatics so that the reset cannot overwrite it. ownDir_ is set only
// for a directory made here, so one the caller named is never deleted.
Harness::Harness(HarnessOptions o) {
    dataDir_ = o.dataDir;
    if (dataDir_.empty()) {
        std::string tmpl = (fs::temp_directory_path() / "cookaboo-test-XXXXXX").string();
        // mkdtemp replaces the X's in place, so tmpl then holds the real path.
        if (mkdtemp(tmpl.data())) {
            dataDir_ = tmpl;
            ownDir_ = true;
        }
    }
    EngineOptions eo;
    eo.headless = true;
    eo.contentDir = o.contentDir.empty() ? sourceDir() : o.contentDir;
    eo.dataDir = dataDir_;
    eo.offline = o.offline;
    eo.noUrlOpener = o.noUrlOpener;
    eo.ads = o.ads;
    eo.seed = o.seed;
    eo.retained = o.retained;
    eo.fallbackScene = o.fallbackScene;
    engine_ = std::make_unique<Engine>(eo);
    registration::registerAll(*engine_);
    engine_->resetStatics();
    SelectFood::choice = DishRoad::fromNumber(o.dish).value();
    engine_->setInputSource(this);
}

Harness::~Harness() {
    // The engine goes first, while its data directory still exists.
    engine_.reset();
    if (ownDir_) {
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
}

bool Harness::load(int n, std::string* error) { return loadByName(SceneCatalogue::name(n), error); }

bool Harness::loadByName(const std::string& name, std::string* error) {
    std::string err;
    bool ok = engine_->startScene(name, err);
    if (error) *error = err;
    return ok;
}

void Harness::step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->step(1.0f / 60.0f);
}

// The small subtraction absorbs float error before rounding up: 0.5 s is 30 frames, 0.51 s (30.6)
// is 31.
void Harness::stepSeconds(float s) { step(static_cast<int>(std::ceil(s * 60.0f - 1e-4f))); }

// A condition that already holds costs no frame, and the last step is followed by one more check.
bool Harness::runUntil(const std::function<bool()>& cond, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (cond()) return true;
        step();
    }
    return cond();
}

bool Harness::runUntilScene(const std::string& name, int maxFrames) {
    return runUntil([&] { return scene() == name; }, maxFrames);
}

// The move comes first, so the pointer is in place when it goes down. pointer_ is kept for
// release, which takes no position.
void Harness::press(Vec3 w) {
    pointer_ = w;
    queued_.push_back({InputEvent::PointerMove, w.x, w.y, 0});
    queued_.push_back({InputEvent::PointerDown, w.x, w.y, 0});
}

void Harness::moveTo(Vec3 w) {
    pointer_ = w;
    queued_.push_back({InputEvent::PointerMove, w.x, w.y, 0});
}

void Harness::release() { queued_.push_back({InputEvent::PointerUp, pointer_.x, pointer_.y, 0}); }

void Harness::tap(Vec3 w) {
    press(w);
    step();
    release();
    step();
}

// The last move lands exactly on the target: with 4 frames the moves lie at 1/4, 2/4, 3/4 and 1.
void Harness::drag(Vec3 from, Vec3 to, int frames) {
    press(from);
    step();
    for (int i = 1; i <= frames; ++i) {
        moveTo(Vec3::lerp(from, to, static_cast<float>(i) / static_cast<float>(frames)));
        step();
    }
    release();
    step();
}

void Harness::backKey() {
    queued_.push_back({InputEvent::KeyDown, 0, 0, KeyEscape});
    step();
    queued_.push_back({InputEvent::KeyUp, 0, 0, KeyEscape});
    step();
}

// True means the tap was sent, not that the button reacted to it.
bool Harness::click(const std::string& name) {
    SceneObject o = find(name);
    if (!o) return false;
    auto b = o.get<UiButton>();
    if (!b) return false;
    Vec3 c = b->worldBox().center();
    tap({c.x, c.y, 0});
    return true;
}

SceneObject Harness::find(const std::string& n) const {
    SceneObject o = engine_->findByPath(n);
    if (o) return o;
    SceneObject any;
    // The walk goes on after a match, so the check on any keeps the first of several nodes with
    // the same name.
    engine_->forEachNode([&](Node* node) {
        if (!any && node->name == n) any = SceneObject(node->shared_from_this());
    });
    return any;
}

namespace {
int sounds(Engine& e, const std::string& clip, long since, bool stops) {
    int k = 0;
    for (auto& s : e.soundsPlayed())
        if (s.stop == stops && s.clip == clip && s.frame >= since) ++k;
    return k;
}
}  // namespace

int Harness::played(const std::string& clip, long since) const { return sounds(*engine_, clip, since, false); }

int Harness::stopped(const std::string& clip, long since) const { return sounds(*engine_, clip, since, true); }

// Clearing the queue delivers each event once.
void Harness::feed(long, std::vector<InputEvent>& out) {
    out.insert(out.end(), queued_.begin(), queued_.end());
    queued_.clear();
}
