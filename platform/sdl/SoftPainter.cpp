#include "SoftPainter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// over() on four pixels at once, each with its own source alpha: the same sums and the same
// rounding channel by channel, so each result equals over()'s; a clear source leaves its pixel
// as it was and a solid one is copied, so a group mixing the three needs no branch.
inline void over4(std::uint32_t* d, const std::uint32_t* s) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i src = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)),
                                     _mm_set1_epi32(std::int32_t(0xFF000000u)));  // opaque in the alpha lane
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    __m128i a = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), 24);
    a = _mm_or_si128(a, _mm_slli_epi32(a, 8));
    a = _mm_or_si128(a, _mm_slli_epi32(a, 16));  // each pixel's alpha in its four channels
    auto half = [&](__m128i s16, __m128i d16, __m128i a16) {
        const __m128i na16 = _mm_sub_epi16(_mm_set1_epi16(255), a16);
        // s * a + d * (255 - a) + 128 stays below 65536, so 16-bit lanes hold it whole.
        __m128i x = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s16, a16), _mm_mullo_epi16(d16, na16)),
                                  _mm_set1_epi16(128));
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    const __m128i lo =
        half(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi8(a, zero));
    const __m128i hi =
        half(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi8(a, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(lo, hi));
#else
    for (int j = 0; j < 4; ++j) d[j] = over(d[j], s[j], s[j] >> 24);
#endif
}

// A tint's channels held apart, so that a loop does not fetch them from the item per pixel.
struct Tint {
    std::uint32_t r, g, b, a;
    explicit Tint(const PaintItem& it) : r(it.r), g(it.g), b(it.b), a(it.a) {}
    std::uint32_t apply(std::uint32_t s) const {
        return div255((s >> 24) * a) << 24 | div255(((s >> 16) & 0xFF) * r) << 16 |
               div255(((s >> 8) & 0xFF) * g) << 8 | div255((s & 0xFF) * b);
    }
};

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
    if (a == 255) {
        std::fill(span, span + n, colour);
    } else if (a != 0) {
        // A see-through cover (a locked dish's veil) blended four at a time.
        const std::uint32_t four[4] = {colour, colour, colour, colour};
        int k = 0;
        for (; k + 4 <= n; k += 4) over4(span + k, four);
        for (; k < n; ++k) span[k] = over(span[k], colour, a);
    }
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
// Through a double, corrected by a step: a 64-bit division costs tens of cycles, and a picture
// row of flat paint asks for two per run.
inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t k = std::int64_t(std::floor(double(a) / double(b)));
    if (k * b > a)
        --k;
    else if ((k + 1) * b <= a)
        ++k;
    return k;
}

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
    // At its own size the steps are the picture's columns, and neighbouring solid runs, flat or
    // not, are one plain copy: filling a flat run costs no less than copying it where the
    // picture's row must be read anyway.
    const bool ownSize = dsx == 65536, copies = plain && ownSize;
    for (; run != last; ++run) {
        std::int32_t to = run->to;
        const PixelRuns::Run* first = run;
        if (copies && run->solid)
            while (run + 1 != last && run[1].solid && run[1].from == to) to = (++run)->to;
        std::int64_t k0, k1;
        if (ownSize)
            k0 = std::max<std::int64_t>(0, first->from - (sx >> 16)), k1 = to - (sx >> 16);
        else
            stepsWithin(sx, dsx, std::int64_t(first->from) << 16, std::int64_t(to) << 16, k0, k1);
        k1 = std::min(k1, span);
        if (k0 >= k1) continue;
        std::int64_t p = sx + k0 * dsx;
        if (copies && run->solid) {
            std::memcpy(out + k0, row + (p >> 16), std::size_t(k1 - k0) * sizeof(std::uint32_t));
        } else if (run->flat) {
            const std::uint32_t c = run->colour;
            fillSpan(out + k0, int(k1 - k0), plain ? c : Tint(it).apply(c));
        } else if (run->solid && plain) {
            for (std::int64_t k = k0; k < k1; ++k, p += dsx) out[k] = row[p >> 16];
        } else {
            // Blended four at a time.
            const Tint tint(it);
            std::int64_t k = k0;
            for (; k + 4 <= k1; k += 4, p += 4 * dsx) {
                std::uint32_t s[4] = {row[p >> 16], row[(p + dsx) >> 16], row[(p + 2 * dsx) >> 16],
                                      row[(p + 3 * dsx) >> 16]};
                if (!plain)
                    for (std::uint32_t& c : s) c = tint.apply(c);
                over4(out + k, s);
            }
            for (; k < k1; ++k, p += dsx) put(out[k], plain ? row[p >> 16] : tint.apply(row[p >> 16]));
        }
    }
}

// A turned image, row by row: its source walked aslant in 16.16 fixed point, four pixels at a
// time, with air passed over unread.
struct TurnedWalk {
    const PaintItem& it;
    bool plain;
    Tint tint;
    std::int64_t dsx, dsy;  // source step per pixel, 16.16 fixed point
    const std::uint8_t* near;
    std::int64_t blocksWide;
    std::int64_t skip;  // samples passed over at once where all round is clear

    TurnedWalk(const PaintItem& item, bool plainItem, const Tint& itemTint, std::int64_t stepX,
               std::int64_t stepY)
        : it(item),
          plain(plainItem),
          tint(itemTint),
          dsx(stepX),
          dsy(stepY),
          near(item.runs && !item.runs->blocksNear.empty() ? item.runs->blocksNear.data() : nullptr),
          blocksWide(item.runs ? item.runs->blocksWide : 0) {
        // Samples less than a block apart, in groups of four: past a scale of a half, none.
        const double step = double(std::max(std::abs(dsx), std::abs(dsy))) / 65536.0;
        skip = near && step > 0 ? std::int64_t(double(PixelRuns::kBlock) / step) / 4 * 4 : 0;
    }

    void blend(std::uint32_t& out, std::uint32_t s) const { put(out, plain ? s : tint.apply(s)); }

    // A row's span, `n` pixels from `d` on. Inside it every sample lies within the image but
    // for rounding at its ends: only those few are clamped.
    void row(std::uint32_t* d, int n, std::int64_t sx, std::int64_t sy) {
        const std::int64_t maxX = it.w - 1, maxY = it.h - 1;
        std::int64_t k0 = 0, k1 = n;
        auto inside = [&](std::int64_t s, std::int64_t ds, std::int64_t size) {
            if (ds == 0) {
                if (s < 0 || (s >> 16) >= size) k1 = 0;
                return;
            }
            std::int64_t first, end;
            stepsWithin(s, ds, 0, size << 16, first, end);
            k0 = std::max(k0, first), k1 = std::min(k1, end);
        };
        inside(sx, dsx, maxX + 1);
        inside(sy, dsy, maxY + 1);
        if (k1 < k0) k1 = k0;
        for (std::int64_t k = 0; k < n; ++k) {
            if (k == k0) k = k1;
            if (k >= n) break;
            const std::int64_t ix = std::clamp<std::int64_t>((sx + k * dsx) >> 16, 0, maxX);
            const std::int64_t iy = std::clamp<std::int64_t>((sy + k * dsy) >> 16, 0, maxY);
            blend(d[k], it.px[iy * it.pitch + ix]);
        }
        if (k0 >= k1) return;
        // Only the steps whose samples fall between the picture's clear middle and its reach:
        // a sample picks a pixel whose centre lies within 0.71 of it.
        std::int64_t a0 = k0, a1 = k1, b0 = k1, b1 = k1;
        if (it.runs && !it.runs->empty()) {
            const double ox = double(sx) / 65536.0 - it.w / 2.0, oy = double(sy) / 65536.0 - it.h / 2.0;
            const double dx = double(dsx) / 65536.0, dy = double(dsy) / 65536.0;
            const double A = dx * dx + dy * dy, B = ox * dx + oy * dy, C = ox * ox + oy * oy;
            // The steps k (as reals) where the sample is within `r` of the middle.
            auto within = [&](double r, double& lo, double& hi) {
                const double disc = B * B - A * (C - r * r);
                if (disc < 0) return false;
                const double q = std::sqrt(disc);
                lo = (-B - q) / A, hi = (-B + q) / A;
                return true;
            };
            double lo, hi;
            if (!within(double(it.runs->reach) + 1.0, lo, hi)) return;
            a0 = std::max(a0, std::int64_t(std::floor(lo))),
            a1 = std::min(a1, std::int64_t(std::ceil(hi)) + 1);
            if (it.runs->clearWithin > 2 && within(double(it.runs->clearWithin) - 1.0, lo, hi)) {
                // [ceil(lo), floor(hi)] lies in the clear middle: the walk goes round it.
                const std::int64_t m0 = std::max(a0, std::int64_t(std::ceil(lo)));
                const std::int64_t m1 = std::min(a1, std::int64_t(std::floor(hi)) + 1);
                if (m0 < m1) b0 = m1, b1 = a1, a1 = m0;
            }
        }
        if (a0 < a1) walk(d, a0, a1, sx + a0 * dsx, sy + a0 * dsy);
        if (b0 < b1) walk(d, b0, b1, sx + b0 * dsx, sy + b0 * dsy);
    }

    // Steps [k, end) of a row, every sample inside the image; stretches of air are passed over
    // without reading the picture (a ring of sparks is mostly air).
    void walk(std::uint32_t* d, std::int64_t k, std::int64_t end, std::int64_t x, std::int64_t y) const {
        constexpr int kShift = PixelRuns::kBlockShift;
        const std::uint32_t* px = it.px;
        const std::int64_t pitch = it.pitch;
        auto fetch = [&](std::int64_t fx, std::int64_t fy) -> std::uint32_t {
            return px[(fy >> 16) * pitch + (fx >> 16)];
        };
        // Four at a time: a group all clear is passed over, one all solid copied, any other
        // blended whole (which leaves its clear pixels as they were).
        for (; k + 4 <= end; k += 4, x += 4 * dsx, y += 4 * dsy) {
            // The next `skip` samples lie less than a block from this one.
            while (skip && k + skip <= end &&
                   !near[((y >> 16) >> kShift) * blocksWide + ((x >> 16) >> kShift)])
                k += skip, x += skip * dsx, y += skip * dsy;
            if (k + 4 > end) break;
            std::uint32_t s[4] = {fetch(x, y), fetch(x + dsx, y + dsy), fetch(x + 2 * dsx, y + 2 * dsy),
                                  fetch(x + 3 * dsx, y + 3 * dsy)};
            if (((s[0] | s[1] | s[2] | s[3]) >> 24) == 0) continue;
            if (!plain)
                for (std::uint32_t& c : s) c = tint.apply(c);
            else if (((s[0] & s[1] & s[2] & s[3]) >> 24) == 255) {
                std::memcpy(d + k, s, sizeof s);
                continue;
            }
            over4(d + k, s);
        }
        for (; k < end; ++k, x += dsx, y += dsy) blend(d[k], fetch(x, y));
    }
};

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
    const Tint tint(it);
    const bool uniform = it.runs && it.runs->uniform;
    const std::uint32_t fill = uniform ? (plain ? it.runs->colour : tint.apply(it.runs->colour)) : 0;
    DamageBox box = it.bounds.clip(clip);
    std::optional<TurnedWalk> turned;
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
                    put(d[k], plain ? s : tint.apply(s));
            }
        } else {
            if (!turned) turned.emplace(it, plain, tint, dsx, dsy);
            turned->row(d, n, sx, sy);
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
                // Neighbouring runs of one kind are one run, but for the long stretches of one
                // colour, which are flat runs of their own.
                auto add = [&](int from, int to, bool flat) {
                    if (!flat && !r.runs.empty() && r.runs.size() > r.rowStart.back() &&
                        r.runs.back().to == from && r.runs.back().solid == solid && !r.runs.back().flat)
                        r.runs.back().to = to;
                    else
                        r.runs.push_back({from, to, solid, flat, flat ? row[from] : 0u});
                };
                int open = x;  // where the part not yet added starts
                for (int i = x; i < end;) {
                    int j = i + 1;
                    while (j < end && row[j] == row[i]) ++j;
                    if (j - i >= PixelRuns::kFlat) {
                        if (open < i) add(open, i, false);
                        add(i, j, true);
                        open = j;
                    }
                    i = j;
                }
                if (open < end) add(open, end, false);
            }
            x = end;
        }
    }
    r.rowStart.push_back(std::uint32_t(r.runs.size()));
    // The block map from the runs (each run marks the blocks its columns fall in), then grown.
    if (w > 0 && h > 0) {
        constexpr int kShift = PixelRuns::kBlockShift;
        r.blocksWide = (w + PixelRuns::kBlock - 1) >> kShift;
        const int bw = r.blocksWide, bh = (h + PixelRuns::kBlock - 1) >> kShift;
        std::vector<std::uint8_t> blocks(std::size_t(bw) * std::size_t(bh), 0);
        for (int y = 0; y < h; ++y) {
            std::uint8_t* blockRow = blocks.data() + std::size_t(y >> kShift) * std::size_t(bw);
            for (std::uint32_t i = r.rowStart[std::size_t(y)]; i < r.rowStart[std::size_t(y) + 1]; ++i)
                std::fill(blockRow + (r.runs[i].from >> kShift),
                          blockRow + ((r.runs[i].to - 1) >> kShift) + 1, std::uint8_t(1));
        }
        r.blocksNear.assign(blocks.size(), 0);
        for (int by = 0; by < bh; ++by)
            for (int bx = 0; bx < bw; ++bx)
                if (blocks[std::size_t(by) * std::size_t(bw) + std::size_t(bx)])
                    for (int ny = std::max(0, by - 1); ny <= std::min(bh - 1, by + 1); ++ny)
                        for (int nx = std::max(0, bx - 1); nx <= std::min(bw - 1, bx + 1); ++nx)
                            r.blocksNear[std::size_t(ny) * std::size_t(bw) + std::size_t(nx)] = 1;
    }
    // The nearest and farthest of those pixels from the middle, run by run: a run's nearest
    // pixel is the one closest to the middle's column, its farthest one of its ends.
    r.clearWithin = float(std::hypot(w, h)), r.reach = 0;
    for (int y = 0; y < h; ++y) {
        const double dy = y + 0.5 - h / 2.0;
        for (std::uint32_t i = r.rowStart[std::size_t(y)]; i < r.rowStart[std::size_t(y) + 1]; ++i) {
            const double x0 = r.runs[i].from + 0.5 - w / 2.0, x1 = r.runs[i].to - 0.5 - w / 2.0;
            const double near = x0 > 0 ? x0 : x1 < 0 ? x1 : 0;
            r.clearWithin = std::min(r.clearWithin, float(std::hypot(near, dy)));
            r.reach = std::max(r.reach, float(std::hypot(std::max(-x0, x1), dy)));
        }
    }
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
