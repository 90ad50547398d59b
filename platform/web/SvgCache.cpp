// The sprite cache of SvgCache.h in the browser: the page has no librsvg and one thread, so the
// browser's own SVG renderer is the worker. A sprite is drawn into an offscreen canvas at its
// pixel size by the page (pre.js), between frames; the pixels come back here and become a texture.
// The map, its eviction and the stand-ins are the desktop's (../sdl/SvgCacheCore.cpp): while a
// size is being made the nearest size of the same file, or the picture it replaces, shows; a
// picture asked of the page ahead is hurried, never made twice. With no synchronous rasteriser, a miss of a
// sprite never seen shows nothing for the frame or two the page needs.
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

SvgCache::~SvgCache() {
    gTickets.clear();
    pageForget();
    destroyTextures();
}

const SvgCache::Raster* SvgCache::miss(const std::string& path, int w, int h, const Name* replacing) {
    adoptReady(path);
    standingIn_ = true;
    if (const Raster* near = nearest(path, w, h, false)) {
        prefetch({{path, {w, h}}});
        return near;
    }
    if (const Raster* old = replaced(path, w, h, replacing)) {
        prefetch({{path, {w, h}}});
        return old;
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
    r.texture = upload(px, SDL_PIXELFORMAT_ABGR8888);
    if (!r.texture) return nullptr;
    std::size_t size = std::size_t(r.w) * std::size_t(r.h) * 4;
    return store(path, std::move(r), size);
}

void SvgCache::enqueue(Item&& item) {
    int ticket = gNextTicket++;
    gTickets[ticket] = {item.first, item.second.first, item.second.second};
    pageQueue(ticket, item.first.c_str(), item.second.first, item.second.second);
    pending_.push_back(std::move(item));
}

// The page starts on what it is given by itself.
void SvgCache::startWork() {}

// What the page has finished, moved to ready_; pending_ keeps what it is still making.
void SvgCache::takeFinished() {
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
        if (auto p = std::find(pending_.begin(), pending_.end(), done); p != pending_.end())
            pending_.erase(p);
        ready_.emplace_back(std::move(t.path), std::move(px));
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

// The page cannot be waited for: it works between frames.
void SvgCache::waitIdle() {}

bool SvgCache::prefetchDone() const {
    const_cast<SvgCache&>(*this).takeFinished();
    return pending_.empty();
}
