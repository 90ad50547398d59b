#include "SoftPainter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// x / 255, rounded, for x up to 255 * 255.
inline std::uint32_t div255(std::uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Straight-alpha "over", the blend SDL's renderers use: colour = s * a + d * (1 - a), and the
// picture's own alpha grows by the same share. Two channels at a time in one word, each
// divided by 255 as div255 does.
inline std::uint32_t over(std::uint32_t d, std::uint32_t s, std::uint32_t a) {
    const std::uint32_t na = 255 - a;
    std::uint32_t rb = (s & 0x00FF00FF) * a + (d & 0x00FF00FF) * na + 0x00800080;
    rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
    // Green and alpha; the source counts as fully opaque in the alpha lane.
    std::uint32_t ga = (((s >> 8) & 0x000000FF) | 0x00FF0000) * a + ((d >> 8) & 0x00FF00FF) * na + 0x00800080;
    ga = (ga + ((ga >> 8) & 0x00FF00FF)) & 0xFF00FF00;
    return rb | ga;
}

inline std::uint32_t tinted(std::uint32_t s, const PaintItem& it) {
    std::uint32_t a = div255((s >> 24) * it.a);
    std::uint32_t r = div255(((s >> 16) & 0xFF) * it.r);
    std::uint32_t g = div255(((s >> 8) & 0xFF) * it.g);
    std::uint32_t b = div255((s & 0xFF) * it.b);
    return a << 24 | r << 16 | g << 8 | b;
}

inline void put(std::uint32_t& d, std::uint32_t s) {
    std::uint32_t a = s >> 24;
    if (a == 255)
        d = s;
    else if (a != 0)
        d = over(d, s, a);
}

// The buffer's pixel (x, y) of the picture.
inline std::uint32_t* at(PixelBuffer t, int x, int y) {
    return t.px + std::ptrdiff_t(y - t.y0) * t.pitch + (x - t.x0);
}

void fillSpan(std::uint32_t* span, int n, std::uint32_t colour) {
    std::uint32_t a = colour >> 24;
    if (a == 255)
        std::fill(span, span + n, colour);
    else if (a != 0)
        for (int k = 0; k < n; ++k) span[k] = over(span[k], colour, a);
}

void fillBox(PixelBuffer t, const DamageBox& b, std::uint32_t colour) {
    if ((colour >> 24) == 0 || b.empty()) return;
    for (int y = b.y0; y < b.y1; ++y) fillSpan(at(t, b.x0, y), b.x1 - b.x0, colour);
}

std::uint32_t colourOf(const PaintItem& it) {
    return std::uint32_t(it.a) << 24 | std::uint32_t(it.r) << 16 | std::uint32_t(it.g) << 8 | it.b;
}

// The pixels whose centres a rectangle of float edges covers.
DamageBox cover(float x0, float y0, float x1, float y1) {
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    return {math::toPixel(std::round(x0)), math::toPixel(std::round(y0)), math::toPixel(std::round(x1)),
            math::toPixel(std::round(y1))};
}

void paintRect(PixelBuffer t, const PaintItem& it, const DamageBox& region) {
    const DamageBox clip = it.bounds.clip(region);
    const PixelRect& r = it.rect;
    DamageBox b = cover(r.x, r.y, r.x + r.w, r.y + r.h);
    std::uint32_t c = colourOf(it);
    if (it.kind == PaintItem::Fill) {
        fillBox(t, b.clip(clip), c);
        return;
    }
    fillBox(t, DamageBox{b.x0, b.y0, b.x1, b.y0 + 1}.clip(clip), c);
    fillBox(t, DamageBox{b.x0, b.y1 - 1, b.x1, b.y1}.clip(clip), c);
    fillBox(t, DamageBox{b.x0, b.y0 + 1, b.x0 + 1, b.y1 - 1}.clip(clip), c);
    fillBox(t, DamageBox{b.x1 - 1, b.y0 + 1, b.x1, b.y1 - 1}.clip(clip), c);
}

// The x range [from, to) of pixel centres x + 0.5 where lo <= f0 + x * df < hi.
void within(double f0, double df, double lo, double hi, int& from, int& to) {
    if (df == 0) {
        if (f0 < lo || f0 >= hi) from = to;
        return;
    }
    double a = (lo - f0) / df, b = (hi - f0) / df;
    if (df < 0) std::swap(a, b);
    // Centres at x + 0.5: the first x with x + 0.5 >= a, the first with x + 0.5 >= b.
    from = std::max(from, math::toPixel(std::ceil(a - 0.5)));
    to = std::min(to, math::toPixel(std::ceil(b - 0.5)));
}

// floor(a / b) for b > 0.
inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The steps k >= 0 at which lo <= s + k * ds < hi, as [first, last + 1).
inline void stepsWithin(std::int64_t s, std::int64_t ds, std::int64_t lo, std::int64_t hi,
                        std::int64_t& first, std::int64_t& end) {
    if (ds > 0) {
        first = floorDiv(lo - s + ds - 1, ds), end = floorDiv(hi - s + ds - 1, ds);
    } else {
        first = floorDiv(s - hi, -ds) + 1, end = floorDiv(s - lo, -ds) + 1;
    }
    first = std::max<std::int64_t>(first, 0);
}

// One row of an upright image by its runs, `span` pixels from `out` on: clear runs are never
// visited, solid ones copied.
void paintRuns(std::uint32_t* out, std::int64_t span, const std::uint32_t* row, const PixelRuns::Run* run,
               const PixelRuns::Run* last, std::int64_t sx, std::int64_t dsx, const PaintItem& it,
               bool plain) {
    for (; run != last; ++run) {
        std::int64_t k0, k1;
        stepsWithin(sx, dsx, std::int64_t(run->from) << 16, std::int64_t(run->to) << 16, k0, k1);
        k1 = std::min(k1, span);
        if (k0 >= k1) continue;
        std::int64_t p = sx + k0 * dsx;
        if (run->solid && plain) {
            for (std::int64_t k = k0; k < k1; ++k, p += dsx) out[k] = row[p >> 16];
        } else if (plain) {
            for (std::int64_t k = k0; k < k1; ++k, p += dsx) put(out[k], row[p >> 16]);
        } else {
            for (std::int64_t k = k0; k < k1; ++k, p += dsx) put(out[k], tinted(row[p >> 16], it));
        }
    }
}

// An image mapped onto its parallelogram, sampled at the nearest pixel: for each row, the span
// of pixels inside, then a straight walk through the source in fixed point.
void paintImage(PixelBuffer t, const PaintItem& it, const DamageBox& clip) {
    if (!it.px || it.w <= 0 || it.h <= 0) return;
    const Vec2 p0 = it.corners[0];
    const double ex = it.corners[1].x - p0.x, ey = it.corners[1].y - p0.y;  // along u
    const double fx = it.corners[3].x - p0.x, fy = it.corners[3].y - p0.y;  // along v
    const double det = ex * fy - ey * fx;
    if (std::abs(det) < 1e-9) return;
    // The quad's shares a (along u) and b (along v) at a pixel centre, linear in x and y.
    const double aX = fy / det, aY = -fx / det, bX = -ey / det, bY = ex / det;
    const double du = double(it.u1 - it.u0) * it.w, dv = double(it.v1 - it.v0) * it.h;
    const double su0 = double(it.u0) * it.w, sv0 = double(it.v0) * it.h;
    const bool plain = it.r == 255 && it.g == 255 && it.b == 255 && it.a == 255;
    const bool copy = plain && it.opaque;
    const bool uniform = it.runs && it.runs->uniform;
    const std::uint32_t fill = uniform ? (plain ? it.runs->colour : tinted(it.runs->colour, it)) : 0;
    DamageBox box = it.bounds.clip(clip);
    for (int y = box.y0; y < box.y1; ++y) {
        const double cy = y + 0.5 - p0.y, cx0 = -p0.x;  // a pixel centre's offset, x = 0
        const double a0 = cx0 * aX + cy * aY, b0 = cx0 * bX + cy * bY;
        int from = box.x0, to = box.x1;
        within(a0, aX, 0.0, 1.0, from, to);
        within(b0, bX, 0.0, 1.0, from, to);
        if (from >= to) continue;
        // Source position at the first centre, and its step per pixel, in 16.16 fixed point.
        const double a = a0 + (from + 0.5) * aX, b = b0 + (from + 0.5) * bX;
        std::int64_t sx = std::llround((su0 + a * du) * 65536.0), sy = std::llround((sv0 + b * dv) * 65536.0);
        const std::int64_t dsx = std::llround(aX * du * 65536.0), dsy = std::llround(bX * dv * 65536.0);
        std::uint32_t* d = at(t, from, y);  // the span's first pixel
        const int n = to - from;
        if (uniform) {
            fillSpan(d, n, fill);
            continue;
        }
        const std::int64_t maxX = std::int64_t(it.w - 1), maxY = std::int64_t(it.h - 1);
        auto sample = [&](std::int64_t fxp, std::int64_t fyp) {
            std::int64_t ix = std::clamp<std::int64_t>(fxp >> 16, 0, maxX);
            std::int64_t iy = std::clamp<std::int64_t>(fyp >> 16, 0, maxY);
            return it.px[iy * it.pitch + ix];
        };
        if (dsy == 0 && dsx != 0 && it.runs && !it.runs->empty()) {
            std::int64_t iy = std::clamp<std::int64_t>(sy >> 16, 0, maxY);
            const PixelRuns::Run* runs = it.runs->runs.data();
            paintRuns(d, n, it.px + iy * it.pitch, runs + it.runs->rowStart[std::size_t(iy)],
                      runs + it.runs->rowStart[std::size_t(iy) + 1], sx, dsx, it, plain);
        } else if (dsy == 0) {
            // Upright: one source row for the whole span.
            const std::uint32_t* row = it.px + std::clamp<std::int64_t>(sy >> 16, 0, maxY) * it.pitch;
            for (int k = 0; k < n; ++k, sx += dsx) {
                std::uint32_t s = row[std::clamp<std::int64_t>(sx >> 16, 0, maxX)];
                if (copy)
                    d[k] = s;
                else
                    put(d[k], plain ? s : tinted(s, it));
            }
        } else {
            // Turned: inside the span every sample lies within the image but for rounding at its
            // ends, which the clamp catches; clear samples are skipped before any tint.
            for (int k = 0; k < n; ++k, sx += dsx, sy += dsy) {
                const std::int64_t ix = sx >> 16, iy = sy >> 16;
                std::uint32_t s =
                    std::uint64_t(ix) <= std::uint64_t(maxX) && std::uint64_t(iy) <= std::uint64_t(maxY)
                        ? it.px[iy * it.pitch + ix]
                        : sample(sx, sy);
                if ((s >> 24) == 0) continue;
                if (!plain) s = tinted(s, it);
                put(d[k], s);
            }
        }
    }
}
}  // namespace

PixelRuns findRuns(const std::uint32_t* px, int w, int h, int pitch) {
    PixelRuns r;
    r.rowStart.reserve(std::size_t(h) + 1);
    for (int y = 0; y < h; ++y) {
        r.rowStart.push_back(std::uint32_t(r.runs.size()));
        const std::uint32_t* row = px + std::ptrdiff_t(y) * pitch;
        for (int x = 0; x < w;) {
            std::uint32_t a = row[x] >> 24;
            int end = x + 1;
            if (a == 0) {
                while (end < w && (row[end] >> 24) == 0) ++end;
            } else {
                bool solid = a == 255;
                while (end < w && (row[end] >> 24) != 0 && ((row[end] >> 24) == 255) == solid) ++end;
                // Neighbouring runs of one kind are one run.
                if (!r.runs.empty() && r.runs.size() > r.rowStart.back() && r.runs.back().to == x &&
                    r.runs.back().solid == solid)
                    r.runs.back().to = end;
                else
                    r.runs.push_back({x, end, solid});
            }
            x = end;
        }
    }
    r.rowStart.push_back(std::uint32_t(r.runs.size()));
    r.uniform = w > 0 && h > 0;
    for (int y = 0; y < h && r.uniform; ++y)
        for (int x = 0; x < w && r.uniform; ++x) r.uniform = px[std::ptrdiff_t(y) * pitch + x] == px[0];
    if (r.uniform) r.colour = px[0];
    return r;
}

void paintBox(PixelBuffer target, const std::vector<PaintItem>& items, const DamageBox& box,
              std::uint32_t background, const PixelBuffer* base, std::size_t firstItem) {
    DamageBox clip = box.clip(target.area());
    if (base) clip = clip.clip(base->area());
    if (clip.empty()) return;
    if (base) {
        const std::size_t bytes = std::size_t(clip.x1 - clip.x0) * sizeof(std::uint32_t);
        for (int y = clip.y0; y < clip.y1; ++y)
            std::memcpy(at(target, clip.x0, y), at(*base, clip.x0, y), bytes);
    } else {
        fillBox(target, clip, background);
        firstItem = 0;
    }
    for (std::size_t i = firstItem; i < items.size(); ++i) {
        const PaintItem& it = items[i];
        if (!it.bounds.intersects(clip)) continue;
        if (it.kind == PaintItem::Image)
            paintImage(target, it, clip);
        else
            paintRect(target, it, clip);
    }
}

SoftPainter::SoftPainter(int threads) {
    int n = std::clamp(int(std::thread::hardware_concurrency()), 1, std::max(1, threads));
    try {
        for (int i = 1; i < n; ++i) workers_.emplace_back([this] { workerLoop(); });
    } catch (const std::system_error&) {
        // Fewer threads paint; the rows are shared among those there are.
    }
}

SoftPainter::~SoftPainter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& w : workers_) w.join();
}

void SoftPainter::paint(PixelBuffer target, const std::vector<PaintItem>& items,
                        const std::vector<DamageBox>& regions, std::uint32_t background) {
    std::vector<PaintRegion> from;
    from.reserve(regions.size());
    for (const DamageBox& r : regions) from.push_back({r});
    paint(target, items, from, background);
}

void SoftPainter::paint(PixelBuffer target, const std::vector<PaintItem>& items,
                        const std::vector<PaintRegion>& regions, std::uint32_t background, bool spare) {
    if (regions.empty()) return;
    // Rows of a few pixels, each taken by whichever thread is free next: a busy counter at the
    // bottom of the picture is shared as evenly as the plain wall at its top, and a thread the
    // system is slow to wake costs the frame nothing, as the others paint its rows.
    constexpr int kRows = 8;
    // About a millisecond's painting for each thread: a thread woken for less spends more CPU
    // waking and fetching the pictures than it spares the others.
    constexpr long kPixelsPerThread = 256 * 1024;
    int helpers = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        target_ = target, items_ = &items, background_ = background;
        regions_ = regions;
        stripes_.clear();
        long area = 0;
        for (const PaintRegion& r : regions_) {
            area += r.box.area();
            for (int y = r.box.y0; y < r.box.y1; y += kRows)
                stripes_.push_back({{r.box.x0, y, r.box.x1, std::min(r.box.y1, y + kRows)}, &r});
        }
        next_ = 0;
        helpers = int(
            std::min<long>(long(workers_.size()), area / (spare ? 4 * kPixelsPerThread : kPixelsPerThread)));
        wanted_ = helpers;
    }
    for (int i = 0; i < helpers; ++i) wake_.notify_one();
    paintStripes();
    std::unique_lock<std::mutex> lock(mutex_);
    // Every row is taken by now: a worker not yet woken has nothing left to join in, and those
    // that took rows have painted them once none is busy.
    wanted_ = 0;
    done_.wait(lock, [this] { return busy_ == 0; });
}

void SoftPainter::paintStripes() {
    for (std::size_t k; (k = next_.fetch_add(1)) < stripes_.size();) {
        const Stripe& s = stripes_[k];
        paintBox(target_, *items_, s.rows, background_, s.region->base, s.region->firstItem);
    }
}

void SoftPainter::workerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || wanted_ > 0; });
        if (stop_) return;
        --wanted_;
        ++busy_;
        lock.unlock();
        paintStripes();
        lock.lock();
        --busy_;
        done_.notify_one();
    }
}
