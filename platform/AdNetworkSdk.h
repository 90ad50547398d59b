// A simulated advertising network of our own, drawn by the game: a banner strip at the top of
// the view, a full-screen interstitial card with a close button, and a rewarded "video" with a
// countdown that earns its reward at the end and can be closed early. It never touches the
// network. Every answer arrives a fraction of a second later (counted in game frames in
// headless runs) and is delivered on the main thread, from the engine's frame loop.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Backend.h"

namespace AdNetworkSdk {

// ok: every load fills. nofill: loads fail with "No fill". fail: initialisation works but loads
// fail with an internal error, and shows fail. slow: like ok, answers take several seconds.
enum class Mode { Ok, NoFill, Fail, Slow };

struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

// Every request made, for tests and the dump.
struct RequestRecord {
    long frame;
    std::string kind;  // "banner", "interstitial", "rewarded"
    std::string unitId;
    AdRequest request;
};

enum class BannerPosition { Top, Bottom };

struct AdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string&)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void()> leftApplication;
    std::function<void(const std::string&)> failedToShow;  // rewarded only
    std::function<void()> earnedReward;                    // rewarded only
    void clear() { *this = AdEvents{}; }
};

class Ad {
public:
    Ad(std::string kind, std::string unitId) : kind_(std::move(kind)), unitId_(std::move(unitId)) {}
    AdEvents events;
    void load(const AdRequest& r);
    bool isLoaded() const { return loaded_; }
    void show();
    void hide();     // banner only
    void destroy();  // stops all further events
    const std::string& kind() const { return kind_; }
    const std::string& unitId() const { return unitId_; }
    bool visible() const { return visible_; }

private:
    friend struct Sim;
    std::string kind_, unitId_;
    bool loaded_ = false, visible_ = false, destroyed_ = false;
};

void configure(Mode m, bool headless);
Mode mode();
// Consent passed on to the mediation adapter (personalised ads allowed).
void setAdapterConsent(bool consent);
bool adapterConsent();
void setIosAppPauseOnBackground(bool on);
void initialize(std::function<void()> onComplete);
bool initialized();

std::shared_ptr<Ad> createBanner(const std::string& unitId, BannerPosition pos);
std::shared_ptr<Ad> createInterstitial(const std::string& unitId);
std::shared_ptr<Ad> createRewarded(const std::string& unitId);

const std::vector<RequestRecord>& requests();

// Engine side: deliver due events (main thread), take the pointer while a full-screen ad is up
// (returns true when it consumed the event), draw into the frame.
void pump(float dt);
bool handlePointer(const InputEvent& e, float viewX, float viewY, float viewW, float viewH);
bool fullScreenShowing();
// The back key over a full-screen ad: closes it like its close button (a video closed before its
// end earns nothing); false when no full-screen ad is up.
bool closeByBack();
// What is on screen now: a banner, and the kind of full-screen ad up ("" for none).
struct Showing {
    bool banner = false;
    std::string fullScreen;
};
Showing showing();
void draw(RenderList& list, const std::string& spritesDir);
// The sprites, at their sizes in this view, that a banner, an interstitial or a rewarded video draws: a
// window makes them ahead with each scene, so that an advert never rasterises while it opens.
std::vector<std::pair<std::string, std::pair<int, int>>> sprites(const PixelRect& view,
                                                                 const std::string& spritesDir);
// For the built-in player and tests: where a person would press to close the ad on screen, in
// view fractions (0..1 from the top left); false when nothing can be closed now.
bool closeButton(float& fx, float& fy);
void reset();

}  // namespace AdNetworkSdk
