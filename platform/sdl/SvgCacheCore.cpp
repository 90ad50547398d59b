// What the picture cache does the same on the desktop and in the browser: the map of rasters,
// their eviction, the stand-ins shown while a picture is made, and which pictures are queued.
// Making pictures and handing them over is each platform's own (see SvgCache.h).
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "../Log.h"
#include "SvgCache.h"

namespace {
// A picture this small (the fader's square) costs less to keep than to make again mid-play.
constexpr std::size_t kAlwaysKept = 32 * 32 * 4;
}  // namespace

SvgCache::SvgCache(SDL_Renderer* renderer, std::size_t budgetBytes, std::string diskCache)
    : renderer_(renderer), budget_(budgetBytes), diskCache_(std::move(diskCache)) {}

void SvgCache::quantise(int& w, int& h) {
    auto q = [](int v) {
        v = std::clamp(v, 1, 4096);
        return std::min(4096, (v + 3) / 4 * 4);
    };
    w = q(w);
    h = q(h);
}

const SvgCache::Raster* SvgCache::get(const std::string& path, int w, int h, const Name* replacing) {
    quantise(w, h);
    standingIn_ = false;
    if (const Raster* r = touch(path, w, h)) return r;
    SvgPixels px;
    if (takeReady(path, w, h, px)) return insert(path, std::move(px));
    return miss(path, w, h, replacing);
}

// A picture still on screen but not painted again this frame is still in use.
void SvgCache::keep(const std::string& path, int w, int h) {
    quantise(w, h);
    if (auto it = map_.find(KeyView{path, w, h}); it != map_.end()) it->second.lastUsed = frame_;
}

SvgCache::Raster* SvgCache::touch(const std::string& path, int w, int h) {
    auto it = map_.find(KeyView{path, w, h});
    if (it == map_.end()) return nullptr;
    lru_.splice(lru_.begin(), lru_, it->second.lru);
    it->second.lastUsed = frame_;
    return &it->second.raster;
}

bool SvgCache::takeReady(const std::string& path, int w, int h, SvgPixels& px) {
    takeFinished();
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto r = ready_.begin(); r != ready_.end(); ++r)
        if (r->second.w == w && r->second.h == h && r->first == path) {
            px = std::move(r->second);
            ready_.erase(r);
            return true;
        }
    return false;
}

const SvgCache::Raster* SvgCache::replaced(const std::string& path, int w, int h, const Name* replacing) {
    auto waiting = standIns_.find(Name{path, w, h});
    Name old = waiting != standIns_.end() ? waiting->second : replacing ? *replacing : Name{};
    quantise(old.w, old.h);
    const Raster* shown = old.path.empty() ? nullptr : touch(old.path, old.w, old.h);
    if (shown) standIns_[Name{path, w, h}] = old;
    return shown;
}

void SvgCache::askFor(const std::string& path, int w, int h, int drawnW, int drawnH) {
    quantise(w, h);
    std::vector<std::pair<int, int>>& asked = onDemand_[path];
    for (auto [aw, ah] : asked)
        if (covers(aw, ah, drawnW, drawnH)) return;  // one on its way will serve
    asked.push_back({w, h});
    prefetch({{path, {w, h}}});
}

bool SvgCache::tookOnDemand(const std::string& path, int w, int h) {
    auto it = onDemand_.find(path);
    if (it == onDemand_.end()) return false;
    auto& asked = it->second;
    auto at = std::find(asked.begin(), asked.end(), std::pair<int, int>{w, h});
    if (at == asked.end()) return false;
    asked.erase(at);
    if (asked.empty()) onDemand_.erase(it);
    return true;
}

const SvgCache::Raster* SvgCache::store(const std::string& path, Raster&& r, std::size_t size) {
    evictOver(budget_ > size ? budget_ - size : 0);
    standIns_.erase(Name{path, r.w, r.h});
    tookOnDemand(path, r.w, r.h);  // however it came in, it is no longer on its way
    auto [it, inserted] = map_.try_emplace(Key{path, r.w, r.h});
    if (!inserted) {  // cannot happen from get(); collectPrefetched checks first
        if (r.texture) SDL_DestroyTexture(r.texture);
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

void SvgCache::evictOver(std::size_t budget, std::uint64_t keptSet) {
    for (auto at = lru_.end(); bytes_ > budget && at != lru_.begin();) {
        --at;
        auto it = map_.find(**at);
        const Entry& e = it->second;
        // Drawn in this frame or the last one, made ahead for the scene on now, or tiny: kept.
        if (e.lastUsed + 1 >= frame_ || e.aheadFor == sceneSet_ || e.bytes <= kAlwaysKept) continue;
        if (keptSet && e.aheadFor == keptSet) continue;
        at = lru_.erase(at);
        bytes_ -= e.bytes;
        // SDL flushes queued draws that still use the texture before destroying it.
        if (e.raster.texture) SDL_DestroyTexture(e.raster.texture);
        release(std::move(it->second.raster.pixels.argb));
        map_.erase(it);
    }
}

void SvgCache::prefetch(std::vector<std::pair<std::string, std::pair<int, int>>> sprites, bool newScene) {
    queue(std::move(sprites), newScene);
    // The next scene's set is asked for while the scene on now still shows: what that scene made
    // ahead stays, with what is on screen, and the pictures of the scenes before it go now
    // rather than when the budget fills, which would be after the next scene's have come in.
    if (newScene) evictOver(0, sceneSet_ - 1);
}

void SvgCache::queue(std::vector<Item> sprites, bool newScene) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (newScene) ++sceneSet_;
    for (auto& s : sprites) {
        quantise(s.second.first, s.second.second);
        if (auto it = map_.find(KeyView{s.first, s.second.first, s.second.second}); it != map_.end()) {
            // Wanted again (the loading screen, between every two scenes): kept with this set.
            lru_.splice(lru_.begin(), lru_, it->second.lru);
            it->second.aheadFor = sceneSet_;
            continue;
        }
        if (std::find(pending_.begin(), pending_.end(), s) != pending_.end() || s == current_) continue;
        if (std::any_of(ready_.begin(), ready_.end(), [&s](const auto& r) {
                return r.first == s.first && r.second.w == s.second.first && r.second.h == s.second.second;
            }))
            continue;
        enqueue(std::move(s));
    }
    startWork();
}

void SvgCache::adoptReady(const std::string& path) {
    std::vector<SvgPixels> mine;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto r = ready_.begin(); r != ready_.end();) {
            if (r->first == path) {
                mine.push_back(std::move(r->second));
                r = ready_.erase(r);
            } else {
                ++r;
            }
        }
    }
    for (SvgPixels& px : mine)
        if (!map_.count(KeyView{path, px.w, px.h})) insert(path, std::move(px));
}

const SvgCache::Raster* SvgCache::nearest(const std::string& path, int w, int h, bool preferCovering) {
    Entry* best = nullptr;
    long bestDistance = 0;
    for (auto& [key, e] : map_) {
        if (key.path != path) continue;
        long d = std::labs(long(key.w) - w) + std::labs(long(key.h) - h);
        if (preferCovering && !covers(key.w, key.h, w, h)) d += 1L << 20;
        if (!best || d < bestDistance) best = &e, bestDistance = d;
    }
    if (!best) return nullptr;
    best->lastUsed = frame_;
    lru_.splice(lru_.begin(), lru_, best->lru);
    return &best->raster;
}

bool SvgCache::collectPrefetched(std::size_t bytes) {
    takeFinished();
    std::vector<std::pair<std::string, SvgPixels>> done;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::size_t taken = 0, n = 0;
        while (n < ready_.size() && (n == 0 || taken < bytes)) taken += ready_[n++].second.argb.size() * 4;
        if (n == 0) return false;
        done.assign(std::make_move_iterator(ready_.begin()),
                    std::make_move_iterator(ready_.begin() + long(n)));
        ready_.erase(ready_.begin(), ready_.begin() + long(n));
    }
    bool made = false;
    for (auto& [path, px] : done)
        if (!map_.count(KeyView{path, px.w, px.h})) {
            bool onDemand = tookOnDemand(path, px.w, px.h);
            const Raster* r = insert(path, std::move(px));
            made = r != nullptr || made;
            // Made ahead because the scene may draw it (a hidden button, a choice): kept until
            // the next scene's set is asked for, so that the rest of the set does not push it
            // out before it shows. A size asked for while drawn (a sprite a station scales
            // each frame) goes like any picture drawn once.
            if (r && !onDemand) map_.find(KeyView{path, r->w, r->h})->second.aheadFor = sceneSet_;
        } else {
            release(std::move(px.argb));
        }
    return made;
}

SDL_Texture* SvgCache::upload(const SvgPixels& px, Uint32 format) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, px.w, px.h);
    if (!t) {
        Log::error(std::string("cannot create a sprite texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, px.argb.data(), px.w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

void SvgCache::destroyTextures() {
    for (auto& [key, e] : map_)
        if (e.raster.texture) SDL_DestroyTexture(e.raster.texture);
}
