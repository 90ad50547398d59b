// Sprite rasters: SVG files rasterised once per (file, size) and kept as SDL textures (or, with
// no renderer, as the pixels the software painter reads), with a background worker that
// rasterises a scene's sprites ahead of time.
//
// The map, its eviction, the stand-ins and what is queued are the same on every platform
// (SvgCacheCore.cpp); how a picture is made and handed over is the platform's: librsvg on a
// worker thread on the desktop (SvgCache.cpp), the page's canvas in the browser
// (../web/SvgCache.cpp).
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "SoftPainter.h"

// Straight-alpha ARGB pixels (SDL_PIXELFORMAT_ARGB8888), w * h of them.
struct SvgPixels {
    int w = 0, h = 0;
    std::vector<std::uint32_t> argb;
    std::string error;    // empty when the file rendered; otherwise argb holds the placeholder
    bool opaque = false;  // no see-through pixel (a kitchen wall): drawn without blending
    PixelRuns runs;       // where the pixels are clear, solid or in between, for the painter
};

// Renders the whole document stretched to exactly w x h. Safe to call from any thread. With a
// cache directory the pixels are read from it when this content was rasterised at this size
// before, and written to it otherwise.
SvgPixels rasteriseSvg(const std::string& path, int w, int h, const std::string& cacheDir = "");

// The user's raster cache directory (under the XDG cache directory), made if missing; empty when
// there is none to use. Only the cache's worker reads, writes and trims its files.
std::string rasterCacheDir();
// Sprites change with the game's versions and window sizes: past the budget the least recently
// used pictures of the disk cache are dropped, oldest first, until it fits again.
constexpr std::uintmax_t kRasterCacheBudget = std::uintmax_t(256) << 20;
void trimRasterCache(const std::string& dir, std::uintmax_t budget);

class SvgCache {
public:
    // The budget bounds the memory of textures no longer drawn; what the current frame draws is
    // never evicted, so a scene larger than the budget costs memory, not re-rasterising.
    explicit SvgCache(SDL_Renderer* renderer, std::size_t budgetBytes = std::size_t(16) << 20,
                      std::string diskCache = "");
    // One sprite at one size: a texture of the renderer, or with none the pixels themselves.
    struct Raster {
        SDL_Texture* texture = nullptr;
        SvgPixels pixels;  // kept only without a renderer
        int w = 0, h = 0;
        bool opaque = false;
    };

    // The renderer may come after the cache: a window's sprites rasterise while it opens.
    void setRenderer(SDL_Renderer* r) { renderer_ = r; }
    // A window never rasterises on its own thread for a size it lacks of a sprite it has: the
    // nearest size is drawn until the worker brings the new one. Headless runs stay exact.
    void setAsyncMisses(bool on) { asyncMisses_ = on; }
    // From a window's second frame on, a picture with nothing to stand in is made on the worker
    // too, first in its queue, and nothing shows in its place until then (`lateCount()`).
    void setWorkerOnly(bool on) { workerOnly_ = on; }
    ~SvgCache();
    SvgCache(const SvgCache&) = delete;
    SvgCache& operator=(const SvgCache&) = delete;

    // Sizes are clamped to 1..4096 and rounded up to a multiple of 4 so that a window being
    // resized does not fill the cache with near-identical textures.
    static void quantise(int& w, int& h);

    // A picture by file and raster size.
    struct Name {
        std::string path;
        int w = 0, h = 0;
        bool operator<(const Name& o) const { return std::tie(path, w, h) < std::tie(o.path, o.w, o.h); }
    };

    // The file at this raster size (quantised here). Rasterises on a miss; a broken file
    // yields a placeholder. Null if SDL cannot make a texture, or, in a window, while the worker
    // is still making a picture asked of it ahead. In a window, a picture put where `replacing`
    // was (a background the child chose) leaves the old one showing until the worker has made it.
    const Raster* get(const std::string& path, int w, int h, const Name* replacing = nullptr);
    // Whether the last get() gave a stand-in (another size, the picture it replaces, or nothing
    // yet), which must be painted again once the worker's pictures come in.
    bool standingIn() const { return standingIn_; }

    // Marks a picture as drawn in this frame without drawing it: it is still on screen.
    void keep(const std::string& path, int w, int h);

    // Marks the start of a frame, for the eviction rule above.
    void beginFrame() { ++frame_; }

    // Makes these sprites on the worker. `newScene` starts the set of a scene about to come:
    // what was made ahead for the scene on now may then go when the budget is full, and the
    // pictures of the scenes before it, unless on screen, go at once.
    void prefetch(std::vector<std::pair<std::string, std::pair<int, int>>> sprites, bool newScene = false);
    bool prefetchDone() const;
    // Blocks until the worker has nothing left to do.
    void waitIdle();
    // Turns rasterised prefetch results into textures, about `bytes` of them, so that a scene's
    // uploads spread over the frames of the loading screen; main thread only. True when it made
    // any.
    bool collectPrefetched(std::size_t bytes = SIZE_MAX);

    std::size_t bytes() const { return bytes_; }
    std::size_t entries() const { return map_.size(); }
    int rasterCount() const { return rasterCount_; }  // synchronous rasterisations so far
    int lateCount() const { return lateCount_; }      // pictures drawn before the worker made them

private:
    using Item = std::pair<std::string, std::pair<int, int>>;
    struct Key {
        std::string path;
        int w, h;
    };
    struct KeyView {
        std::string_view path;
        int w, h;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& k) const {
            std::size_t s = std::hash<std::string_view>{}(k.path);
            return s ^ (std::size_t(k.w) * 0x9E3779B1u + std::size_t(k.h) * 0x85EBCA77u);
        }
        std::size_t operator()(const Key& k) const { return (*this)(KeyView{k.path, k.w, k.h}); }
    };
    struct Eq {
        using is_transparent = void;
        static KeyView v(const Key& k) { return {k.path, k.w, k.h}; }
        static KeyView v(const KeyView& k) { return k; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            KeyView x = v(a), y = v(b);
            return x.w == y.w && x.h == y.h && x.path == y.path;
        }
    };
    struct Entry {
        Raster raster;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;  // frame
        std::uint64_t aheadFor = 0;  // the scene set it was made ahead for; 0 for none
        std::list<const Key*>::iterator lru;
    };
    using Map = std::unordered_map<Key, Entry, Hash, Eq>;

    // The platform's side: what get() does for a picture not in the cache nor finished, how
    // pixels become a raster, how a picture is queued and the worker started (with mutex_ held),
    // what the worker has finished moved to ready_, and how dropped pixels are freed.
    const Raster* miss(const std::string& path, int w, int h, const Name* replacing);
    const Raster* insert(const std::string& path, SvgPixels&& px);
    void enqueue(Item&& item);
    void startWork();
    void takeFinished();
    bool hurry(const std::string& path, int w, int h);  // true if queued: now first in the queue
    void release(std::vector<std::uint32_t>&& pixels);  // freed by the worker when large

    // The shared side (SvgCacheCore.cpp).
    Raster* touch(const std::string& path, int w, int h);                  // found, and marked as drawn now
    bool takeReady(const std::string& path, int w, int h, SvgPixels& px);  // finished by the worker
    const Raster* store(const std::string& path, Raster&& r, std::size_t size);  // into the map
    // The picture `replacing` names, or the one that already stands in for this one, kept
    // showing while this one is made.
    const Raster* replaced(const std::string& path, int w, int h, const Name* replacing);
    void adoptReady(const std::string& path);  // the worker's finished sizes of a file, into the cache
    // The nearest size of the file; with `preferCovering`, one that covers the size first.
    const Raster* nearest(const std::string& path, int w, int h, bool preferCovering);
    SDL_Texture* upload(const SvgPixels& px, Uint32 format);  // a texture of the pixels; null on failure
    void destroyTextures();
    // Whether a picture of aw x ah draws w x h as sharp as its own: the same or larger, up to
    // twice the size (a larger picture scaled down).
    static bool covers(int aw, int ah, int w, int h) {
        return aw >= w && ah >= h && aw <= 2 * w && ah <= 2 * h;
    }
    // Asks the worker for a size while another stands in for w x h, unless one asked already
    // will serve; such a size is not kept as the scene's.
    void askFor(const std::string& path, int w, int h, int drawnW, int drawnH);
    bool tookOnDemand(const std::string& path, int w, int h);  // true once for a size askFor asked
    // Drops what is let go, least recently drawn first, until the bytes fit the budget; the
    // pictures made ahead for `keptSet` stay too.
    void evictOver(std::size_t budget, std::uint64_t keptSet = 0);
    void queue(std::vector<Item> sprites, bool newScene);  // prefetch's queueing; takes mutex_
    void workerLoop();

    SDL_Renderer* renderer_;
    std::size_t budget_;
    std::string diskCache_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 1;
    std::uint64_t sceneSet_ = 1;
    Map map_;
    std::list<const Key*> lru_;  // front = most recently used
    std::set<std::string> warned_;
    std::map<Name, Name> standIns_;  // pictures still being made, and what shows meanwhile
    std::map<std::string, std::vector<std::pair<int, int>>> onDemand_;  // sizes askFor is waiting for
    int rasterCount_ = 0;
    int lateCount_ = 0;
    bool workerOnly_ = false;
    bool standingIn_ = false;

    // Prefetch worker state, guarded by mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Item> pending_;
    std::vector<std::pair<std::string, SvgPixels>> ready_;
    std::vector<std::vector<std::uint32_t>> released_;  // pixels for the worker to free
    bool working_ = false;
    bool asyncMisses_ = false;
    Item current_;  // being rasterised by the worker
    bool stop_ = false;
    std::thread worker_;
};
