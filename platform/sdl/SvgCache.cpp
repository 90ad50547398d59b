#include "SvgCache.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "../Files.h"
#include "../Log.h"
#include "FontLibraries.h"

namespace {
// A soft grey rounded card where a sprite could not be drawn: visible enough to notice, calm
// enough not to frighten a child.
void drawPlaceholder(cairo_t* cr, int w, int h) {
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    double m = std::min(w, h);
    double line = std::max(1.0, m * 0.05);
    double inset = line * 0.5 + std::max(0.5, m * 0.02);
    double x0 = inset, y0 = inset, x1 = w - inset, y1 = h - inset;
    double r = std::max(0.0, std::min((x1 - x0), (y1 - y0)) * 0.2);
    cairo_new_path(cr);
    cairo_arc(cr, x1 - r, y0 + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x1 - r, y1 - r, r, 0, M_PI / 2);
    cairo_arc(cr, x0 + r, y1 - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0.80, 0.80, 0.80, 0.85);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.58, 0.58, 0.58, 0.95);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
}

void takeError(GError* err, const char* fallback, std::string& error) {
    error = err ? err->message : fallback;
    if (err) g_error_free(err);
    // glib messages may end in a newline; the log line should not.
    while (!error.empty() && std::isspace(static_cast<unsigned char>(error.back()))) error.pop_back();
}

bool renderDocument(const std::string& svg, cairo_t* cr, int w, int h, std::string& error) {
    GError* err = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err);
    if (!handle) {
        takeError(err, "cannot open", error);
        return false;
    }
    double iw = 0, ih = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &iw, &ih) || iw <= 0 || ih <= 0) {
        // No absolute width/height: the viewBox gives the proportions.
        gboolean hasW = FALSE, hasH = FALSE, hasBox = FALSE;
        RsvgLength lw{}, lh{};
        RsvgRectangle box{};
        rsvg_handle_get_intrinsic_dimensions(handle, &hasW, &lw, &hasH, &lh, &hasBox, &box);
        if (hasBox && box.width > 0 && box.height > 0) {
            iw = box.width;
            ih = box.height;
        } else {
            iw = w;
            ih = h;
        }
    }
    // Sprites are authored at their final proportions, so stretching to w x h is intended.
    cairo_scale(cr, w / iw, h / ih);
    RsvgRectangle viewport{0, 0, iw, ih};
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &err);
    if (!ok) {
        takeError(err, "cannot render", error);
    }
    g_object_unref(handle);
    return ok;
}

// Cairo gives premultiplied pixels; SDL blends straight alpha on every renderer (the software
// one has no custom blend modes). Fully transparent pixels take the colour of their opaque
// neighbours so that linear filtering does not pull dark fringes into the edges. Done in place:
// a transparent pixel keeps alpha 0 when it takes a colour, so it is never read as a neighbour.
void toStraightAlpha(std::vector<std::uint32_t>& px, int w, int h) {
    for (std::uint32_t& p : px) {
        std::uint32_t a = p >> 24;
        if (a == 0) {
            p = 0;
        } else if (a != 255) {
            auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
            p = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t& p = px[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            if (p >> 24) continue;
            std::uint32_t r = 0, g = 0, b = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    std::uint32_t q = px[std::size_t(ny) * std::size_t(w) + std::size_t(nx)];
                    if (!(q >> 24)) continue;
                    r += (q >> 16) & 0xFF;
                    g += (q >> 8) & 0xFF;
                    b += q & 0xFF;
                    ++n;
                }
            }
            if (n) p = ((r / n) << 16) | ((g / n) << 8) | (b / n);  // alpha stays 0
        }
    }
}

// The disk cache: one file per (SVG content, size) with the straight-alpha pixels, so that a
// second start of the game rasterises nothing. A file of the wrong size is ignored.
std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

// A sprite is a few kilobytes; the reader refuses what is not a regular file (a directory once
// threw out of the worker, /dev/zero grew without end, a FIFO hung it) and what is far too large.
constexpr std::size_t kMaxSvgBytes = 8u << 20;

std::string cacheFile(const std::string& dir, const std::string& svgBytes, int w, int h) {
    char name[64];
    std::snprintf(name, sizeof name, "%016llx-%dx%d.argb", static_cast<unsigned long long>(fnv1a(svgBytes)),
                  w, h);
    return dir + "/" + name;
}

bool loadCached(const std::string& file, int w, int h, std::vector<std::uint32_t>& px) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    px.resize(std::size_t(w) * std::size_t(h));
    in.read(reinterpret_cast<char*>(px.data()), std::streamsize(px.size() * 4));
    return in.gcount() == std::streamsize(px.size() * 4) && in.peek() == std::char_traits<char>::eof();
}

void storeCached(const std::string& file, const std::vector<std::uint32_t>& px) {
    // A name of its own for the partial file, so two copies of the game never publish a torn one.
    std::ostringstream tmp;
    tmp << file << ".tmp" << ::getpid() << "-" << std::this_thread::get_id();
    {
        std::ofstream out(tmp.str(), std::ios::binary | std::ios::trunc);
        if (!out) return;
        out.write(reinterpret_cast<const char*>(px.data()), std::streamsize(px.size() * 4));
        if (!out) {
            std::remove(tmp.str().c_str());
            return;
        }
    }
    if (std::rename(tmp.str().c_str(), file.c_str()) != 0) std::remove(tmp.str().c_str());
}
}  // namespace

std::string rasterCacheDir() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg && *xdg == '/' ? xdg : home && *home == '/' ? std::string(home) + "/.cache" : "";
    if (base.empty()) return "";
    std::string dir = base + "/cookaboo/raster";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return "";
    return dir;
}

void trimRasterCache(const std::string& dir, std::uintmax_t budget) {
    struct File {
        std::filesystem::file_time_type used;
        std::uintmax_t size;
        std::filesystem::path path;
    };
    std::vector<File> files;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir, ec)) {
        std::error_code fe;
        if (!e.is_regular_file(fe)) continue;
        File f{e.last_write_time(fe), e.file_size(fe), e.path()};
        if (fe) continue;
        total += f.size;
        files.push_back(std::move(f));
    }
    if (total <= budget) return;
    // Oldest first: a picture read from the cache is touched, so what goes is what no recent run
    // drew; the rest stay, and the next start rasterises only what went.
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.used < b.used; });
    for (const File& f : files) {
        if (total <= budget) break;
        if (std::filesystem::remove(f.path, ec)) total -= f.size;
    }
}

namespace {
SvgPixels renderPixels(const std::string& path, int w, int h, const std::string& cacheDir) {
    SvgPixels out;
    out.w = w;
    out.h = h;
    std::string file, svg, why;
    bool read = Files::readRegular(path, kMaxSvgBytes, svg, why);
    if (read && !cacheDir.empty()) {
        file = cacheFile(cacheDir, svg, w, h);
        if (loadCached(file, w, h, out.argb)) {
            std::error_code ec;  // recently used: the last to go when the cache is trimmed
            std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), ec);
            return out;
        }
    }
    out.argb.assign(std::size_t(w) * std::size_t(h), 0);
    {
        std::lock_guard<std::mutex> lock(fontLibrariesMutex());  // librsvg draws <text> with them
        // Cairo draws straight into the pixels kept: one copy of the sprite, not three.
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(out.argb.data()), CAIRO_FORMAT_ARGB32, w, h, w * 4);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            out.error = "out of memory";
            return out;
        }
        cairo_t* cr = cairo_create(surface);
        if (!read) out.error = why;
        if (!read || !renderDocument(svg, cr, w, h, out.error)) {
            if (out.error.empty()) out.error = "cannot render";
            drawPlaceholder(cr, w, h);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
    }
    toStraightAlpha(out.argb, w, h);
    if (!file.empty() && out.error.empty()) storeCached(file, out.argb);
    return out;
}
}  // namespace

SvgPixels rasteriseSvg(const std::string& path, int w, int h, const std::string& cacheDir) {
    SvgPixels out = renderPixels(path, w, h, cacheDir);
    // What drawing needs to know of the pixels is found where they are made, on the worker.
    out.opaque =
        std::all_of(out.argb.begin(), out.argb.end(), [](std::uint32_t p) { return (p >> 24) == 0xFF; });
    out.runs = findRuns(out.argb.data(), out.w, out.h, out.w);
    return out;
}

SvgCache::~SvgCache() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        pending_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    destroyTextures();
}

const SvgCache::Raster* SvgCache::miss(const std::string& path, int w, int h, const Name* replacing) {
    if (asyncMisses_) {
        // A size not seen yet of a sprite already drawn (a tween growing it, a resized window):
        // the worker makes it while the nearest size stands in, scaled. What the worker has
        // finished of the file can stand in too.
        adoptReady(path);
        if (const Raster* near = nearest(path, w, h, true)) {
            // Up to twice the size asked for, a larger picture scaled down is as sharp as one
            // made for the size: a sprite shrinking or growing in below its full size (a station
            // sets its scale each frame) needs no picture for each size on the way.
            if (covers(near->w, near->h, w, h)) return near;
            // Growing: a little more than this size is asked for, which then serves the next
            // frames' sizes too, instead of one picture for every few pixels of growth. A far
            // smaller stand-in (a pop-up's half-size picture) is no growth: the size asked for
            // is already the largest it is drawn at, and a quarter more would be megabytes.
            bool grows = (near->w < w || near->h < h) && near->w * 3 > w * 2 && near->h * 3 > h * 2;
            askFor(path, grows ? w * 5 / 4 : w, grows ? h * 5 / 4 : h, w, h);
            standingIn_ = true;
            return near;
        }
        if (const Raster* old = replaced(path, w, h, replacing)) {
            askFor(path, w, h, w, h);
            standingIn_ = true;
            return old;
        }
        // Asked of the worker already (a scene's or a station's picture, made ahead) but not
        // made yet: it goes first in the queue and shows when made, a frame or two later,
        // rather than being made twice, once here at the cost of this frame.
        if (hurry(path, w, h)) {
            standingIn_ = true;
            return nullptr;
        }
        // Once a window shows its first frame, no picture is made on the drawing thread: a
        // picture nobody asked for ahead is made first on the worker and shows when made.
        if (workerOnly_) {
            Log::debug("not made ahead: " + path + " at " + std::to_string(w) + "x" + std::to_string(h));
            prefetch({{path, {w, h}}});
            hurry(path, w, h);
            ++lateCount_;
            standingIn_ = true;
            return nullptr;
        }
        // A window should have had it from the worker: say which sprite the prefetch missed.
        Log::debug("rasterised on the drawing thread: " + path + " at " + std::to_string(w) + "x" +
                   std::to_string(h));
    }
    // The disk cache is the worker's: its files are never read or written in a frame.
    SvgPixels px = rasteriseSvg(path, w, h);
    ++rasterCount_;
    return insert(path, std::move(px));
}

const SvgCache::Raster* SvgCache::insert(const std::string& path, SvgPixels&& px) {
    if (!px.error.empty() && warned_.insert(path).second)
        Log::warn("cannot draw sprite " + path + " (" + px.error + "); showing a placeholder");
    Raster r;
    r.w = px.w, r.h = px.h;
    r.opaque = px.opaque;
    if (renderer_) {
        if (px.runs.uniform && px.argb.size() == 1)
            px.argb.assign(std::size_t(px.w) * std::size_t(px.h), px.runs.colour);
        r.texture = upload(px, SDL_PIXELFORMAT_ARGB8888);
        if (!r.texture) return nullptr;
        release(std::move(px.argb));
    } else {
        r.pixels = std::move(px);  // the software painter reads them as they are
        // One colour (a dimmer over the whole view) is painted as a fill: one pixel says it all.
        if (r.pixels.runs.uniform && r.pixels.argb.size() > 1)
            release(std::exchange(r.pixels.argb, {r.pixels.runs.colour}));
    }
    std::size_t size =
        r.pixels.argb.empty() ? std::size_t(r.w) * std::size_t(r.h) * 4 : r.pixels.argb.size() * 4;
    return store(path, std::move(r), size);
}

namespace {
// Pixels this many or more are freed by the worker (see release).
constexpr std::size_t kReleasedAside = 64 * 1024;
}  // namespace

void SvgCache::enqueue(Item&& item) { pending_.push_back(std::move(item)); }

void SvgCache::startWork() {
    if (pending_.empty() || worker_.joinable()) {
        wake_.notify_one();
        return;
    }
    try {
        worker_ = std::thread([this] { workerLoop(); });
    } catch (const std::system_error& e) {
        // Without a worker the sprites are simply rasterised when first drawn.
        Log::error(std::string("cannot start the sprite worker: ") + e.what());
        pending_.clear();
    }
}

// The worker puts what it finishes in ready_ itself.
void SvgCache::takeFinished() {}

void SvgCache::release(std::vector<std::uint32_t>&& pixels) {
    // Giving a whole view's pixels back to the system takes about a millisecond (its pages are
    // unmapped, every core told): the worker does it, not the drawing thread.
    if (pixels.size() < kReleasedAside || !worker_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        released_.push_back(std::move(pixels));
    }
    wake_.notify_one();
}

bool SvgCache::hurry(const std::string& path, int w, int h) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto same = [&](const auto& item) {
        return item.second.first == w && item.second.second == h && item.first == path;
    };
    if (working_ && same(current_)) return true;
    auto it = std::find_if(pending_.begin(), pending_.end(), same);
    if (it == pending_.end()) return false;
    std::rotate(pending_.begin(), it, it + 1);
    return true;
}

void SvgCache::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return pending_.empty() && !working_; });
}

bool SvgCache::prefetchDone() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.empty() && !working_;
}

void SvgCache::workerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    bool trimmed = false;
    auto trim = [&] {
        // Trimmed here, off the drawing thread: once when the first pictures are made (a start
        // after an update finds old files) and once more with what this run added.
        if (diskCache_.empty()) return;
        lock.unlock();
        trimRasterCache(diskCache_, kRasterCacheBudget);
        lock.lock();
    };
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !pending_.empty() || !released_.empty(); });
        if (stop_) return trim();
        if (!released_.empty()) {
            auto gone = std::exchange(released_, {});
            lock.unlock();
            gone.clear();
            lock.lock();
            continue;
        }
        auto item = std::move(pending_.front());
        pending_.pop_front();
        working_ = true;
        current_ = item;
        lock.unlock();
        SvgPixels px = rasteriseSvg(item.first, item.second.first, item.second.second, diskCache_);
        // One colour (a dimmer over the whole view) waits for the drawing thread as one pixel;
        // the view's worth of pixels it was made in is freed here, not kept behind that pixel.
        if (px.runs.uniform) px.argb = std::vector<std::uint32_t>(1, px.runs.colour);
        lock.lock();
        ready_.emplace_back(std::move(item.first), std::move(px));
        working_ = false;
        current_ = {};
        if (pending_.empty()) {
            idle_.notify_all();
            if (!std::exchange(trimmed, true)) trim();
        }
    }
}
