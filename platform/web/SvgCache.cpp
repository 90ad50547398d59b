// The sprite cache of SvgCache.h in the browser: the page has no librsvg and one thread, so the
// browser's own SVG renderer is the worker. A sprite is drawn into an offscreen canvas at its
// pixel size by the page (pre.js), between frames; the pixels come back here and become a texture.
// The stand-in rules are the desktop's: while a size is being made the nearest size of the same
// file, or the picture it replaces, shows; a picture asked of the page ahead is hurried, never
// made twice. With no synchronous rasteriser, a miss of a sprite never seen shows nothing for the
// frame or two the page needs.
#include "../sdl/SvgCache.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "../Log.h"

namespace {
struct Ticket {
    std::string path;
    int w = 0, h = 0;
};
// Sprites handed to the page and not back yet, by the ticket the page answers with.
std::map<int, Ticket> gTickets;
int gNextTicket = 1;

// clang-format off
EM_JS(void, pageQueue, (int ticket, const char* path, int w, int h), {
    Module.cookabooRaster.queue(ticket, UTF8ToString(path), w, h);
});
EM_JS(void, pageHurry, (int ticket), { Module.cookabooRaster.hurry(ticket); });
// The next finished sprite: its pixels (RGBA, from malloc; 0 when the page could not draw it),
// or -1 when none is finished.
EM_JS(int, pageTake, (int* ticket), {
    const r = Module.cookabooRaster.take();
    if (!r) return -1;
    HEAP32[ticket >> 2] = r.ticket;
    return r.ptr;
});
EM_JS(void, pageForget, (), { Module.cookabooRaster.clear(); });
// clang-format on

using Item = std::pair<std::string, std::pair<int, int>>;

// What the page has finished, moved to `ready`; `pending` keeps what it is still making.
void takeFinished(std::deque<Item>& pending, std::vector<std::pair<std::string, SvgPixels>>& ready) {
    for (;;) {
        int ticket = 0;
        int ptr = pageTake(&ticket);
        if (ptr < 0) return;
        auto it = gTickets.find(ticket);
        void* data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(ptr));
        if (it == gTickets.end()) {
            std::free(data);
            continue;
        }
        Ticket t = std::move(it->second);
        gTickets.erase(it);
        SvgPixels px;
        px.w = t.w, px.h = t.h;
        std::size_t n = std::size_t(t.w) * std::size_t(t.h);
        px.argb.assign(n, 0);  // in the browser: the canvas's RGBA bytes, straight alpha
        if (data) {
            std::memcpy(px.argb.data(), data, n * 4);
            std::free(data);
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(px.argb.data());
            px.opaque = true;
            for (std::size_t i = 0; i < n && px.opaque; ++i) px.opaque = bytes[i * 4 + 3] == 0xFF;
        } else {
            px.error = "the browser cannot draw it";
        }
        Item done{t.path, {t.w, t.h}};
        if (auto p = std::find(pending.begin(), pending.end(), done); p != pending.end()) pending.erase(p);
        ready.emplace_back(std::move(t.path), std::move(px));
    }
}
}  // namespace

SvgPixels rasteriseSvg(const std::string&, int w, int h, const std::string&) {
    // Only the page draws SVG here, and not while the caller waits.
    SvgPixels out;
    out.w = std::max(1, w), out.h = std::max(1, h);
    out.argb.assign(std::size_t(out.w) * std::size_t(out.h), 0);
    out.error = "no synchronous SVG renderer in the browser";
    return out;
}

std::string rasterCacheDir() { return {}; }

SvgCache::SvgCache(SDL_Renderer* renderer, std::size_t budgetBytes, std::string diskCache)
    : renderer_(renderer), budget_(budgetBytes), diskCache_(std::move(diskCache)) {}

SvgCache::~SvgCache() {
    gTickets.clear();
    pageForget();
    for (auto& [key, e] : map_)
        if (e.raster.texture) SDL_DestroyTexture(e.raster.texture);
}

void SvgCache::quantise(int& w, int& h) {
    auto q = [](int v) {
        v = std::clamp(v, 1, 4096);
        return std::min(4096, (v + 3) / 4 * 4);
    };
    w = q(w);
    h = q(h);
}

// A picture still on screen but not painted again this frame is still in use.
void SvgCache::keep(const std::string& path, int w, int h) {
    quantise(w, h);
    if (auto it = map_.find(KeyView{path, w, h}); it != map_.end()) it->second.lastUsed = frame_;
}

const SvgCache::Raster* SvgCache::get(const std::string& path, int w, int h, const Name* replacing) {
    quantise(w, h);
    standingIn_ = false;
    auto it = map_.find(KeyView{path, w, h});
    if (it != map_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        it->second.lastUsed = frame_;
        return &it->second.raster;
    }
    takeFinished(pending_, ready_);
    for (auto r = ready_.begin(); r != ready_.end(); ++r)
        if (r->second.w == w && r->second.h == h && r->first == path) {
            SvgPixels px = std::move(r->second);
            ready_.erase(r);
            return insert(path, std::move(px));
        }
    adoptReady(path);
    standingIn_ = true;
    if (const Raster* near = nearest(path, w, h)) {
        prefetch({{path, {w, h}}});
        return near;
    }
    auto waiting = standIns_.find(Name{path, w, h});
    Name old = waiting != standIns_.end() ? waiting->second : replacing ? *replacing : Name{};
    quantise(old.w, old.h);
    if (auto o = old.path.empty() ? map_.end() : map_.find(KeyView{old.path, old.w, old.h});
        o != map_.end()) {
        lru_.splice(lru_.begin(), lru_, o->second.lru);
        o->second.lastUsed = frame_;
        standIns_[Name{path, w, h}] = old;
        prefetch({{path, {w, h}}});
        return &o->second.raster;
    }
    // Wanted now: first in the page's queue.
    if (!hurry(path, w, h)) {
        prefetch({{path, {w, h}}});
        hurry(path, w, h);
    }
    return nullptr;
}

const SvgCache::Raster* SvgCache::insert(const std::string& path, SvgPixels&& px) {
    if (!px.error.empty() && warned_.insert(path).second)
        Log::warn("cannot draw sprite " + path + " (" + px.error + "); showing nothing in its place");
    Raster r;
    r.w = px.w, r.h = px.h;
    r.opaque = px.opaque;
    if (!renderer_) return nullptr;
    // RGBA in memory order, as the canvas gave it.
    r.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, px.w, px.h);
    if (!r.texture) {
        Log::error(std::string("cannot create a sprite texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(r.texture, nullptr, px.argb.data(), px.w * 4);
    SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(r.texture, SDL_ScaleModeLinear);
    std::size_t size = std::size_t(r.w) * std::size_t(r.h) * 4;
    evictOver(budget_ > size ? budget_ - size : 0);
    standIns_.erase(Name{path, r.w, r.h});
    auto [it, inserted] = map_.try_emplace(Key{path, r.w, r.h});
    if (!inserted) {
        SDL_DestroyTexture(r.texture);
        return &it->second.raster;
    }
    it->second.raster = std::move(r);
    it->second.bytes = size;
    it->second.lastUsed = frame_;
    lru_.push_front(&it->first);
    it->second.lru = lru_.begin();
    bytes_ += size;
    return &it->second.raster;
}

void SvgCache::evictOver(std::size_t budget) {
    constexpr std::size_t kAlwaysKept = 32 * 32 * 4;
    for (auto at = lru_.end(); bytes_ > budget && at != lru_.begin();) {
        --at;
        auto it = map_.find(**at);
        const Entry& e = it->second;
        if (e.lastUsed + 1 >= frame_ || e.aheadFor == sceneSet_ || e.bytes <= kAlwaysKept) continue;
        at = lru_.erase(at);
        bytes_ -= e.bytes;
        if (e.raster.texture) SDL_DestroyTexture(e.raster.texture);
        map_.erase(it);
    }
}

void SvgCache::prefetch(std::vector<std::pair<std::string, std::pair<int, int>>> sprites, bool newScene) {
    if (newScene) ++sceneSet_;
    for (auto& s : sprites) {
        quantise(s.second.first, s.second.second);
        if (auto it = map_.find(KeyView{s.first, s.second.first, s.second.second}); it != map_.end()) {
            lru_.splice(lru_.begin(), lru_, it->second.lru);
            it->second.aheadFor = sceneSet_;
            continue;
        }
        if (std::find(pending_.begin(), pending_.end(), s) != pending_.end()) continue;
        if (std::any_of(ready_.begin(), ready_.end(), [&s](const auto& r) {
                return r.first == s.first && r.second.w == s.second.first && r.second.h == s.second.second;
            }))
            continue;
        int ticket = gNextTicket++;
        gTickets[ticket] = {s.first, s.second.first, s.second.second};
        pageQueue(ticket, s.first.c_str(), s.second.first, s.second.second);
        pending_.push_back(std::move(s));
    }
}

void SvgCache::release(std::vector<std::uint32_t>&&) {}

bool SvgCache::hurry(const std::string& path, int w, int h) {
    for (const auto& [ticket, t] : gTickets)
        if (t.w == w && t.h == h && t.path == path) {
            pageHurry(ticket);
            return true;
        }
    return false;
}

void SvgCache::adoptReady(const std::string& path) {
    std::vector<SvgPixels> mine;
    for (auto r = ready_.begin(); r != ready_.end();) {
        if (r->first == path) {
            mine.push_back(std::move(r->second));
            r = ready_.erase(r);
        } else {
            ++r;
        }
    }
    for (SvgPixels& px : mine)
        if (!map_.count(KeyView{path, px.w, px.h})) insert(path, std::move(px));
}

const SvgCache::Raster* SvgCache::nearest(const std::string& path, int w, int h) {
    Entry* best = nullptr;
    long bestDistance = 0;
    for (auto& [key, e] : map_) {
        if (key.path != path) continue;
        long d = std::labs(long(key.w) - w) + std::labs(long(key.h) - h);
        if (!best || d < bestDistance) best = &e, bestDistance = d;
    }
    if (!best) return nullptr;
    best->lastUsed = frame_;
    lru_.splice(lru_.begin(), lru_, best->lru);
    return &best->raster;
}

// The page cannot be waited for: it works between frames.
void SvgCache::waitIdle() {}

bool SvgCache::prefetchDone() const {
    auto& self = const_cast<SvgCache&>(*this);
    takeFinished(self.pending_, self.ready_);
    return pending_.empty();
}

bool SvgCache::collectPrefetched(std::size_t bytes) {
    takeFinished(pending_, ready_);
    std::size_t taken = 0, n = 0;
    while (n < ready_.size() && (n == 0 || taken < bytes)) taken += ready_[n++].second.argb.size() * 4;
    if (n == 0) return false;
    std::vector<std::pair<std::string, SvgPixels>> done(std::make_move_iterator(ready_.begin()),
                                                        std::make_move_iterator(ready_.begin() + long(n)));
    ready_.erase(ready_.begin(), ready_.begin() + long(n));
    bool made = false;
    for (auto& [path, px] : done)
        if (!map_.count(KeyView{path, px.w, px.h})) {
            const Raster* r = insert(path, std::move(px));
            made = r != nullptr || made;
            if (r) map_.find(KeyView{path, r->w, r->h})->second.aheadFor = sceneSet_;
        }
    return made;
}
