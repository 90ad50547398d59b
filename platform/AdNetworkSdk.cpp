/*
 * Simulates an ad network on a clock that moves only when pump() is called. Loads, initialisation
 * and failed shows put a timed answer in one queue; pump() advances the clock, earns a running
 * video's reward, then hands out the answers that are due through the ad's event handlers. At most
 * one full-screen ad is up at a time: show() puts it in the shared state, and the close button,
 * the back key, destroy() or reset() takes it out. The pointer test, the drawing and the sprite
 * list share the same layout fractions, so they have to change together.
 */
#include "AdNetworkSdk.h"

#include <algorithm>
#include <cmath>

#include "Log.h"

namespace AdNetworkSdk {

namespace {

// Answers are due after these many seconds of pump time. Time is summed from the frames' dt, so a
// headless run at 1/60 s hears back after a fixed number of frames; kEps keeps 15 steps of 1/60
// from falling a rounding error short of 0.25 s.
constexpr double kEps = 1e-6;
constexpr double kInitDelay = 0.25;
constexpr double kLoadDelay = 0.3;
constexpr double kSlowDelay = 3.0;
constexpr double kShowFailDelay = 0.2;
constexpr double kRewardSeconds = 5.0;

// Screen layout, in fractions of the view (the view is letterboxed, so these hold on any window).
constexpr float kBannerHeightOfWidth = 1.0f / 8.0f;
// The cap wins once the view is wider than 0.96 of its height: at 1440x960 an eighth of the width
// is 180, the cap is 115.2, and the banner is 115.2 pixels high.
constexpr float kBannerMaxOfHeight = 0.12f;
constexpr float kCardMargin = 0.04f;       // of the view height, on every side
// A fraction of the view width, unlike the sizes around it, so the button keeps its relative place
// as the aspect ratio changes.
constexpr float kCloseFx = 1.0f - 0.085f;  // close button centre
constexpr float kCloseFy = 0.12f;
constexpr float kCloseDiameter = 0.10f;   // of the view height
constexpr float kCloseHitSlack = 1.2f;    // small fingers miss a little
constexpr float kCountdownSide = 0.16f;   // of the view height
constexpr float kCountdownText = 0.075f;  // the digits on the stopwatch face

enum class What { Init, Loaded, FailedToLoad, FailedToShow };

// An answer waiting for its time. `due` is an absolute time on State::now, and `seq` keeps answers
// with equal times in the order they were queued. The ad is held weakly, so a waiting answer does
// not keep a dropped ad alive; Init answers carry no ad, and only they use `onInit`.
struct Pending {
    double due;
    long seq;
    What what;
    std::weak_ptr<Ad> ad;
    std::string message;
    std::function<void()> onInit;
};

struct Slot {
    std::weak_ptr<Ad> ad;
    BannerPosition pos = BannerPosition::Top;
    bool wantShown = false;  // a banner shown before it loaded appears once it has
};

// Everything that changes lives in this one struct, so that reset() can restore the defaults with
// a single assignment. A field kept elsewhere would survive a reset.
struct State {
    Mode mode = Mode::Ok;
    bool headless = false;
    bool consent = false;
    bool iosPause = false;
    bool initialized = false;
    long frame = 0;
    double now = 0;
    long seq = 0;
    std::vector<Pending> queue;
    std::vector<RequestRecord> requests;
    std::vector<Slot> ads;  // every ad made here, in creation order (banners draw in this order)
    // The full-screen ad on screen; held, because the network owns what it presents.
    std::shared_ptr<Ad> fullScreen;
    // Counts only while a rewarded ad is on screen; show() starts it again from zero for each
    // video.
    double rewardElapsed = 0;
    bool rewardEarned = false;
    // Whether the current press began on the close button; a release closes the ad only if it did.
    bool pressOnClose = false;
};

State& st() {
    static State s;
    return s;
}

// The pointer leads into the `ads` vector, so it must not be kept past a create call, which erases
// and appends slots. The argument must not be null: an expired slot locks to null and would match
// it.
Slot* slotOf(const Ad* a) {
    for (auto& s : st().ads)
        if (auto p = s.ad.lock(); p.get() == a) return &s;
    return nullptr;
}

void enqueue(double delay, What what, std::weak_ptr<Ad> ad, std::string message = {},
             std::function<void()> onInit = {}) {
    State& s = st();
    s.queue.push_back({s.now + delay, s.seq++, what, std::move(ad), std::move(message), std::move(onInit)});
}

// Slow mode replaces the normal delay instead of adding to it. Failed shows do not pass through
// here and keep their 0.2 s in every mode.
double answerDelay(double normal) { return st().mode == Mode::Slow ? kSlowDelay : normal; }

std::string sprite(const std::string& dir, const char* name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The interstitial's card and the rewarded video's picture nearly fill the view: they are drawn
// from rasters of half their size, which look the same on an advert's soft shapes and take a
// quarter of the memory, kept with every scene.
constexpr float kAdvertRaster = 0.5f;

void addSprite(RenderList& list, std::string image, PixelRect r, float rasterScale = 1.0f) {
    DrawCommand c;
    c.kind = DrawCommand::Sprite;
    c.sprite.image = std::move(image);
    c.sprite.corners[0] = {r.x, r.y};
    c.sprite.corners[1] = {r.x + r.w, r.y};
    c.sprite.corners[2] = {r.x + r.w, r.y + r.h};
    c.sprite.corners[3] = {r.x, r.y + r.h};
    c.sprite.color = {1, 1, 1, 1};
    // Only the raster shrinks with rasterScale; the corners above keep the full size, and the
    // image is stretched over them. The floor of 1 keeps a tiny view from asking for an empty
    // raster.
    c.sprite.rasterW = std::max(1, static_cast<int>(std::lround(r.w * rasterScale)));
    c.sprite.rasterH = std::max(1, static_cast<int>(std::lround(r.h * rasterScale)));
    list.commands.push_back(std::move(c));
}

void addRect(RenderList& list, PixelRect r, Color color) {
    DrawCommand c;
    c.kind = DrawCommand::Rect;
    c.rect.rect = r;
    c.rect.color = color;
    c.rect.filled = true;
    list.commands.push_back(std::move(c));
}

void addText(RenderList& list, std::string text, float x, float y, float height, Color color) {
    DrawCommand c;
    c.kind = DrawCommand::Text;
    c.text.text = std::move(text);
    c.text.x = x;
    c.text.y = y;
    c.text.pixelHeight = height;
    c.text.color = color;
    c.text.align = TextAlign::Center;
    list.commands.push_back(std::move(c));
}

PixelRect countdownRect(const PixelRect& v) {
    float m = kCardMargin * v.h, side = kCountdownSide * v.h;
    return {v.x + m, v.y + m, side, side};
}

float bannerHeight(const PixelRect& v) {
    return std::min(v.w * kBannerHeightOfWidth, v.h * kBannerMaxOfHeight);
}

// The margin comes from the height on all four sides, so the border is equally thick everywhere:
// at 1440x960 it is 38.4 pixels, leaving a card of 1363.2 by 883.2.
PixelRect cardRect(const PixelRect& v) {
    float m = kCardMargin * v.h;
    return {v.x + m, v.y + m, v.w - 2 * m, v.h - 2 * m};
}

// Steps back half a diameter from the centre to the top left corner. At 1440x960 the button is 96
// pixels wide, centred at (1317.6, 115.2).
PixelRect closeRect(const PixelRect& v) {
    float d = kCloseDiameter * v.h;
    return {v.x + kCloseFx * v.w - d * 0.5f, v.y + kCloseFy * v.h - d * 0.5f, d, d};
}

}  // namespace

// The parts that reach inside an Ad.
struct Sim {
    // Expects an answer already taken out of the queue, since the handlers called here may change
    // the queue.
    static void deliver(Pending& p) {
        if (p.what == What::Init) {
            st().initialized = true;
            if (p.onInit) p.onInit();
            return;
        }
        // An ad dropped without destroy() leaves its answers queued, and they end here. For a
        // living ad this reference also keeps it alive while its handler runs, even if the handler
        // lets go of the last other one.
        std::shared_ptr<Ad> ad = p.ad.lock();
        if (!ad || ad->destroyed_) return;
        // Handlers are copied at delivery: the facade may clear them from inside a handler.
        switch (p.what) {
            case What::Loaded: {
                ad->loaded_ = true;
                if (Slot* s = slotOf(ad.get()); s && ad->kind_ == "banner" && s->wantShown)
                    ad->visible_ = true;
                auto h = ad->events.loaded;
                if (h) h();
                break;
            }
            case What::FailedToLoad: {
                // A failed reload also cancels an earlier successful load, but a banner already on
                // screen stays visible.
                ad->loaded_ = false;
                auto h = ad->events.failedToLoad;
                if (h) h(p.message);
                break;
            }
            case What::FailedToShow: {
                // `loaded_` is left as show() set it: an ad refused because another was showing
                // can be shown later without a new load.
                auto h = ad->events.failedToShow;
                if (h) h(p.message);
                break;
            }
            case What::Init:
                break;
        }
    }

    static void closeFullScreen() {
        // The slot is emptied before the handler runs, so a `closed` handler can show another
        // full-screen ad at once. The local reference keeps the closing ad alive until the handler
        // returns.
        std::shared_ptr<Ad> ad = std::move(st().fullScreen);
        st().fullScreen.reset();
        if (!ad) return;
        ad->visible_ = false;
        auto h = ad->events.closed;
        if (h) h();
    }

    // Needs a full-screen ad to be up. The flag is set before the handler runs, so the reward is
    // given once per showing; the ad stays on screen until it is closed.
    static void earn() {
        State& s = st();
        s.rewardEarned = true;
        auto h = s.fullScreen->events.earnedReward;
        if (h) h();
    }

    // Changes only the ad's own flags; the queue and the full-screen slot are left to the caller.
    static void disable(Ad& a) {
        a.destroyed_ = true;
        a.loaded_ = a.visible_ = false;
    }

    static bool visible(const Ad& a) { return a.visible_ && !a.destroyed_; }
};

void Ad::load(const AdRequest& r) {
    if (destroyed_) return;
    State& s = st();
    // Recorded before the outcome is known, so loads that will fail are listed too.
    s.requests.push_back({s.frame, kind_, unitId_, r});
    Slot* slot = slotOf(this);
    if (!slot) {
        Log::error("ads: an ad not made by the network cannot load (" + kind_ + " " + unitId_ + ")");
        return;
    }
    // Mode and delay are fixed here, when the request is made: a later configure() does not alter
    // answers already waiting. Two loads in a row give two answers.
    double delay = answerDelay(kLoadDelay);
    switch (s.mode) {
        case Mode::Ok:
        case Mode::Slow:
            enqueue(delay, What::Loaded, slot->ad);
            break;
        case Mode::NoFill:
            enqueue(delay, What::FailedToLoad, slot->ad, "No fill");
            break;
        case Mode::Fail:
            enqueue(delay, What::FailedToLoad, slot->ad, "Internal error");
            break;
    }
}

void Ad::show() {
    if (destroyed_) return;
    State& s = st();
    Slot* slot = slotOf(this);
    if (kind_ == "banner") {
        // Remembered even when nothing is loaded yet, so that the Loaded answer can make the
        // banner visible; hide() withdraws the wish.
        if (slot) slot->wantShown = true;
        if (loaded_) visible_ = true;
        return;
    }
    if (!slot) return;
    if (kind_ == "interstitial") {
        // Unlike a rewarded ad, an interstitial that cannot be shown is ignored without any event,
        // and stays loaded if it was.
        if (!loaded_ || s.fullScreen) return;
    } else if (kind_ == "rewarded") {
        // A rewarded show always ends in an answer, so the caller never waits forever.
        if (s.mode == Mode::Fail) {
            loaded_ = false;
            enqueue(kShowFailDelay, What::FailedToShow, slot->ad, "Video could not be played");
            return;
        }
        if (!loaded_) {
            // Failures go through the queue, so the caller hears of them from a later pump() and
            // not from inside its own show() call.
            enqueue(kShowFailDelay, What::FailedToShow, slot->ad, "Not ready");
            return;
        }
        if (s.fullScreen) {
            enqueue(kShowFailDelay, What::FailedToShow, slot->ad, "Another ad is showing");
            return;
        }
        s.rewardElapsed = 0;
        s.rewardEarned = false;
    } else {
        return;
    }
    // A load is good for one showing; the ad has to be loaded again before the next.
    loaded_ = false;
    visible_ = true;
    s.fullScreen = slot->ad.lock();
    // destroy() can remove an ad while a press is held on its close button; without this the
    // release could close the new ad.
    s.pressOnClose = false;
    // Raised last, when the state is complete, because the handler may close or destroy the ad
    // straight away.
    auto h = events.opening;
    if (h) h();
}

void Ad::hide() {
    if (kind_ != "banner") return;
    if (Slot* slot = slotOf(this)) slot->wantShown = false;
    visible_ = false;
}

// Takes the ad off the screen without raising `closed`, so code waiting for that event will not
// hear from a destroyed ad.
void Ad::destroy() {
    Sim::disable(*this);
    State& s = st();
    if (s.fullScreen.get() == this) s.fullScreen.reset();
    s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(),
                                 [this](const Pending& p) {
                                     // Init answers and those of expired ads lock to null, which
                                     // never equals this ad, so they stay in the queue.
                                     auto a = p.ad.lock();
                                     return a.get() == this;
                                 }),
                  s.queue.end());
}

void configure(Mode m, bool headless) {
    st().mode = m;
    st().headless = headless;
}

Mode mode() { return st().mode; }
void setAdapterConsent(bool consent) { st().consent = consent; }
bool adapterConsent() { return st().consent; }
void setIosAppPauseOnBackground(bool on) { st().iosPause = on; }

// Completes in every mode, Fail included. Each call queues its own answer, and load() does not
// wait for it.
void initialize(std::function<void()> onComplete) {
    enqueue(answerDelay(kInitDelay), What::Init, {}, {}, std::move(onComplete));
}

bool initialized() { return st().initialized; }

namespace {
std::shared_ptr<Ad> make(const char* kind, const std::string& unitId, BannerPosition pos) {
    auto& ads = st().ads;
    // Slots of ads nobody holds any more are dropped here, which keeps the list from growing as
    // ads are replaced. The order of the rest, and so the drawing order, is kept.
    ads.erase(std::remove_if(ads.begin(), ads.end(), [](const Slot& s) { return s.ad.expired(); }),
              ads.end());
    auto ad = std::make_shared<Ad>(kind, unitId);
    // The slot is weak: the caller owns the ad, and an ad it lets go of disappears unless it is
    // the full-screen one.
    ads.push_back({ad, pos, false});
    return ad;
}
}  // namespace

std::shared_ptr<Ad> createBanner(const std::string& unitId, BannerPosition pos) {
    return make("banner", unitId, pos);
}
std::shared_ptr<Ad> createInterstitial(const std::string& unitId) {
    // The position is only a filler here; draw() reads it for banners alone.
    return make("interstitial", unitId, BannerPosition::Top);
}
std::shared_ptr<Ad> createRewarded(const std::string& unitId) {
    return make("rewarded", unitId, BannerPosition::Top);
}

const std::vector<RequestRecord>& requests() { return st().requests; }

void pump(float dt) {
    State& s = st();
    ++s.frame;
    // A dt that is NaN, infinite, zero or negative adds no time, though the frame is still
    // counted. One NaN added to `now` would stop every later answer from falling due.
    double step = std::isfinite(dt) && dt > 0 ? static_cast<double>(dt) : 0.0;
    s.now += step;

    // Runs before the queue, so a reward earned in this frame is reported ahead of the answers due
    // in it.
    if (s.fullScreen && s.fullScreen->kind() == "rewarded" && !s.rewardEarned) {
        s.rewardElapsed += step;
        if (s.rewardElapsed + kEps >= kRewardSeconds) Sim::earn();
    }

    // One due answer at a time, earliest first: a handler may queue, destroy or clear anything.
    for (;;) {
        // The search starts afresh for each answer because a handler may have changed the queue.
        // It ends because new answers are due at least 0.2 s ahead, so none queued by a handler is
        // delivered in the same pump().
        auto due = s.queue.end();
        for (auto it = s.queue.begin(); it != s.queue.end(); ++it)
            if (it->due <= s.now + kEps &&
                (due == s.queue.end() || it->due < due->due || (it->due == due->due && it->seq < due->seq)))
                due = it;
        if (due == s.queue.end()) break;
        // Moved out and erased before delivery: a handler that queues something could make the
        // vector reallocate and leave `due` dangling.
        Pending p = std::move(*due);
        s.queue.erase(due);
        Sim::deliver(p);
    }
}

bool handlePointer(const InputEvent& e, float viewX, float viewY, float viewW, float viewH) {
    State& s = st();
    if (!s.fullScreen) return false;
    if (e.kind != InputEvent::PointerDown && e.kind != InputEvent::PointerMove &&
        e.kind != InputEvent::PointerUp)
        return false;
    // The touch circle is a fifth larger than the drawn button: with a view 960 high its radius is
    // 57.6 pixels against 48.
    float r = kCloseDiameter * viewH * 0.5f * kCloseHitSlack;
    float dx = e.x - (viewX + kCloseFx * viewW), dy = e.y - (viewY + kCloseFy * viewH);
    bool onClose = dx * dx + dy * dy <= r * r;
    if (e.kind == InputEvent::PointerDown) {
        s.pressOnClose = onClose;
    } else if (e.kind == InputEvent::PointerUp) {
        // Press and release must both fall on the button, so sliding off it before letting go
        // cancels the close.
        bool close = s.pressOnClose && onClose;
        s.pressOnClose = false;
        if (close) Sim::closeFullScreen();
    }
    // Pointer events away from the button are consumed as well, so the game beneath does not react
    // while the ad is up.
    return true;
}

bool fullScreenShowing() { return st().fullScreen != nullptr; }

bool closeByBack() {
    if (!st().fullScreen) return false;
    st().pressOnClose = false;
    Sim::closeFullScreen();
    return true;
}

// A banner counts as showing even while a full-screen ad covers it.
Showing showing() {
    Showing out;
    for (const Slot& slot : st().ads)
        if (auto ad = slot.ad.lock(); ad && ad->kind() == "banner" && Sim::visible(*ad)) out.banner = true;
    if (st().fullScreen) out.fullScreen = st().fullScreen->kind();
    return out;
}

std::vector<std::pair<std::string, std::pair<int, int>>> sprites(const PixelRect& v,
                                                                 const std::string& spritesDir) {
    auto size = [](float w, float h) {
        // Rounds exactly as addSprite() does. A size one pixel off would miss the raster prepared
        // ahead, and the image would be made again when the advert opens. At 1440x960 the card is
        // listed as 682 by 442.
        return std::pair<int, int>{std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h)))};
    };
    PixelRect card = cardRect(v), close = closeRect(v);
    return {{sprite(spritesDir, "ad_banner.svg"), size(v.w, bannerHeight(v))},
            {sprite(spritesDir, "ad_card.svg"), size(card.w * kAdvertRaster, card.h * kAdvertRaster)},
            {sprite(spritesDir, "button_close.svg"), size(close.w, close.h)},
            {sprite(spritesDir, "ad_countdown.svg"), size(countdownRect(v).w, countdownRect(v).h)},
            {sprite(spritesDir, "ad_video.svg"), size(v.w * kAdvertRaster, v.h * kAdvertRaster)}};
}

void draw(RenderList& list, const std::string& spritesDir) {
    State& s = st();
    const PixelRect v = list.view;

    // Later commands lie on top: banners first, then the full-screen ad over them, and the close
    // button last so that nothing hides it.
    float bannerH = bannerHeight(v);
    for (const Slot& slot : s.ads) {
        auto ad = slot.ad.lock();
        if (!ad || ad->kind() != "banner" || !Sim::visible(*ad)) continue;
        float y = slot.pos == BannerPosition::Top ? v.y : v.y + v.h - bannerH;
        addSprite(list, sprite(spritesDir, "ad_banner.svg"), {v.x, y, v.w, bannerH});
    }

    if (!s.fullScreen) return;
    if (s.fullScreen->kind() == "interstitial") {
        addRect(list, v, {0, 0, 0, 0.6f});
        addSprite(list, sprite(spritesDir, "ad_card.svg"), cardRect(v), kAdvertRaster);
    } else {
        addSprite(list, sprite(spritesDir, "ad_video.svg"), v, kAdvertRaster);
        // A stopwatch counts the seconds down; once the video has earned its reward it goes, and
        // the close button is all that is left to press.
        if (!s.rewardEarned) {
            PixelRect watch = countdownRect(v);
            addSprite(list, sprite(spritesDir, "ad_countdown.svg"), watch);
            double left = kRewardSeconds - s.rewardElapsed;
            // Rounded up, so 3.5 s left reads 4. Taking off kEps keeps a rounding error just above
            // 4.0 from showing 5. The label does not reach 0, because pump() marks the reward as
            // earned by then and the stopwatch is no longer drawn.
            std::string label = std::to_string(static_cast<int>(std::ceil(left - kEps)));
            // One or two digits get the full height; a longer label shrinks in proportion, three
            // digits to two thirds, to stay on the watch face.
            float textH = kCountdownText * v.h * std::min(1.0f, 2.0f / static_cast<float>(label.size()));
            addText(list, label, watch.x + watch.w * 0.5f, watch.y + watch.h * 0.55f, textH,
                    {0.12f, 0.23f, 0.35f, 1});
        }
    }
    addSprite(list, sprite(spritesDir, "button_close.svg"), closeRect(v));
}

// Gives the centre that handlePointer() tests against; fx and fy are left untouched when it
// returns false.
bool closeButton(float& fx, float& fy) {
    if (!st().fullScreen) return false;
    fx = kCloseFx;
    fy = kCloseFy;
    return true;
}

void reset() {
    // Ads still held by someone go quiet, so nothing from one run leaks into the next.
    State& s = st();
    for (auto& slot : s.ads)
        if (auto a = slot.ad.lock()) Sim::disable(*a);
    // Comes after the loop, since it drops the slots through which the ads are found. It also
    // discards waiting answers unheard and sets the mode back to Ok, so configure() has to be
    // called again for any other mode.
    s = State{};
}

}  // namespace AdNetworkSdk
