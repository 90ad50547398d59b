#include "SoftPainter.h"

#include <algorithm>
#include <cmath>

namespace {
// x / 255, rounded, for x up to 255 * 255.
inline std::uint32_t div255(std::uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Straight-alpha "over", the blend SDL's renderers use: colour = s * a + d * (1 - a), and the
// picture's own alpha grows by the same share.
inline std::uint32_t over(std::uint32_t d, std::uint32_t s, std::uint32_t a) {
    std::uint32_t na = 255 - a;
    std::uint32_t r = div255(((s >> 16) & 0xFF) * a + ((d >> 16) & 0xFF) * na);
    std::uint32_t g = div255(((s >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * na);
    std::uint32_t b = div255((s & 0xFF) * a + (d & 0xFF) * na);
    std::uint32_t da = a + div255((d >> 24) * na);
    return da << 24 | r << 16 | g << 8 | b;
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

void fillBox(PixelBuffer t, const DamageBox& b, std::uint32_t colour) {
    std::uint32_t a = colour >> 24;
    if (a == 0 || b.empty()) return;
    for (int y = b.y0; y < b.y1; ++y) {
        std::uint32_t* row = t.px + std::ptrdiff_t(y) * t.pitch;
        if (a == 255)
            std::fill(row + b.x0, row + b.x1, colour);
        else
            for (int x = b.x0; x < b.x1; ++x) row[x] = over(row[x], colour, a);
    }
}

std::uint32_t colourOf(const PaintItem& it) {
    return std::uint32_t(it.a) << 24 | std::uint32_t(it.r) << 16 | std::uint32_t(it.g) << 8 | it.b;
}

// The pixels whose centres a rectangle of float edges covers.
DamageBox cover(float x0, float y0, float x1, float y1) {
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    return {int(std::lround(x0)), int(std::lround(y0)), int(std::lround(x1)), int(std::lround(y1))};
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
    from = std::max(from, int(std::ceil(a - 0.5)));
    to = std::min(to, int(std::ceil(b - 0.5)));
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
        std::uint32_t* d = t.px + std::ptrdiff_t(y) * t.pitch;
        const std::int64_t maxX = std::int64_t(it.w - 1), maxY = std::int64_t(it.h - 1);
        auto sample = [&](std::int64_t fxp, std::int64_t fyp) {
            std::int64_t ix = std::clamp<std::int64_t>(fxp >> 16, 0, maxX);
            std::int64_t iy = std::clamp<std::int64_t>(fyp >> 16, 0, maxY);
            return it.px[iy * it.pitch + ix];
        };
        if (dsy == 0) {
            // Upright: one source row for the whole span.
            const std::uint32_t* row = it.px + std::clamp<std::int64_t>(sy >> 16, 0, maxY) * it.pitch;
            for (int x = from; x < to; ++x, sx += dsx) {
                std::uint32_t s = row[std::clamp<std::int64_t>(sx >> 16, 0, maxX)];
                if (copy)
                    d[x] = s;
                else
                    put(d[x], plain ? s : tinted(s, it));
            }
        } else {
            for (int x = from; x < to; ++x, sx += dsx, sy += dsy) {
                std::uint32_t s = sample(sx, sy);
                put(d[x], plain ? s : tinted(s, it));
            }
        }
    }
}
}  // namespace

void paintBox(PixelBuffer target, const std::vector<PaintItem>& items, const DamageBox& box,
              std::uint32_t background) {
    DamageBox clip = box.clip({0, 0, target.w, target.h});
    if (clip.empty()) return;
    fillBox(target, clip, background);
    for (const PaintItem& it : items) {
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
        for (int i = 1; i < n; ++i) workers_.emplace_back([this, i] { workerLoop(i); });
    } catch (const std::system_error&) {
        // Fewer threads paint; the bands are shared among those there are.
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
    if (regions.empty()) return;
    target_ = target, items_ = &items, regions_ = &regions, background_ = background;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++generation_;
        busy_ = int(workers_.size());
    }
    wake_.notify_all();
    paintBand(0);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
}

// Rows go to the threads in turns of a few, so that a busy counter at the bottom of the
// picture is shared as evenly as the plain wall at its top.
void SoftPainter::paintBand(int band) {
    constexpr int kRows = 8;
    const int n = threads();
    for (const DamageBox& r : *regions_)
        for (int y = r.y0 + band * kRows; y < r.y1; y += n * kRows)
            paintBox(target_, *items_, {r.x0, y, r.x1, std::min(r.y1, y + kRows)}, background_);
}

void SoftPainter::workerLoop(int band) {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        lock.unlock();
        paintBand(band);
        lock.lock();
        if (--busy_ == 0) done_.notify_one();
    }
}
