// Drawing into memory where there is no GPU. SDL's software renderer blends every sprite on
// one thread, through its slow general path whenever a sprite is scaled or tinted, and fills a
// turned sprite with a division per pixel; a whole kitchen frame took it 50 to 70 ms at
// 1920 x 1280. Here each region to redraw is cut into horizontal bands painted side by side
// by a few threads, and each sprite row is a straight run of samples in which opaque pixels
// are copied, clear ones skipped and only the edges blended.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "../Backend.h"
#include "FrameDamage.h"

// 32-bit pixels, 0xAARRGGBB in a uint32_t; pitch in pixels. A buffer may hold only a part of
// the picture: its first pixel is the picture's pixel (x0, y0).
struct PixelBuffer {
    std::uint32_t* px = nullptr;
    int w = 0, h = 0, pitch = 0;
    int x0 = 0, y0 = 0;
    DamageBox area() const { return {x0, y0, x0 + w, y0 + h}; }
};

// Where an image's pixels are clear, solid or in between, row by row, so that painting skips
// the clear ones, copies the solid ones and blends only the edges between.
struct PixelRuns {
    struct Run {
        std::int32_t from, to;  // [from, to) of one row
        bool solid;
        // Of one colour all along (the flat paint of a card, a veil over it): a fill at any
        // scale, which reads no picture: the colour is kept here, as the picture's row is
        // rarely in the cache when a still screen paints its next frame.
        bool flat = false;
        std::uint32_t colour = 0;
    };
    static constexpr int kFlat = 32;      // the shortest run of one colour kept as a flat run
    std::vector<std::uint32_t> rowStart;  // rows + 1 offsets into runs
    std::vector<Run> runs;
    bool uniform = false;  // every pixel is `colour` (a fader's square): painted as a fill
    std::uint32_t colour = 0;
    // Which blocks of kBlock x kBlock pixels have a pixel that is not clear in them or in a
    // neighbouring block, row by row, `blocksWide` to a row: where a block is clear, everything
    // less than a block away is clear too, so a turned row (walked aslant, where runs do not
    // help) passes over such air several samples at a time. The map is small enough to stay in
    // the cache while the pixels it spares are not.
    static constexpr int kBlockShift = 3, kBlock = 1 << kBlockShift;
    std::vector<std::uint8_t> blocksNear;
    int blocksWide = 0;
    // How far from the picture's middle its pixels that are not clear lie, in its pixels (their
    // centres): a turning sparkle's middle and corners are air, and a turned row walks only
    // the part of it between the two.
    float clearWithin = 0, reach = 0;
    bool empty() const { return rowStart.empty(); }
};
PixelRuns findRuns(const std::uint32_t* px, int w, int h, int pitch);

// One thing to paint, its pictures already found: a straight-alpha image mapped onto a
// parallelogram (corners top-left, top-right, bottom-right, bottom-left, as DrawSprite), or a
// rectangle filled or outlined with a colour.
struct PaintItem {
    enum Kind { Image, Fill, Outline } kind = Image;
    const std::uint32_t* px = nullptr;  // Image: w x h pixels, `pitch` apart
    int w = 0, h = 0, pitch = 0;
    bool opaque = false;              // no pixel of the image is see-through
    const PixelRuns* runs = nullptr;  // the image's runs, when known
    Vec2 corners[4];                  // Image: where the image's crop goes
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    PixelRect rect;                                   // Fill, Outline
    std::uint8_t r = 255, g = 255, b = 255, a = 255;  // tint of an image, colour of a rect
    DamageBox bounds;                                 // the pixels it can touch
};

// A region of a frame to paint: from scratch (the background, then every item that touches
// it), or from pixels kept from an earlier frame that already hold what the items before
// `firstItem` draw there, so that only the items from `firstItem` on are painted over them.
struct PaintRegion {
    DamageBox box;
    const PixelBuffer* base = nullptr;  // covers `box` when set
    std::size_t firstItem = 0;
};

class SoftPainter {
public:
    // Up to `threads` threads paint (this one among them); fewer where the machine has fewer.
    explicit SoftPainter(int threads = 8);
    ~SoftPainter();
    SoftPainter(const SoftPainter&) = delete;
    SoftPainter& operator=(const SoftPainter&) = delete;

    // Paints each region: `background` (when its alpha is not zero) and then every item that
    // touches it, in order, or its base and the items from its first on. Nothing outside the
    // regions changes. A small frame is painted by fewer threads: each one woken costs more CPU
    // than it saves there.
    // `spare`: a frame with time to spare (an idle animation's) gives each thread several
    // milliseconds of painting: threads painting side by side spend more CPU in all.
    void paint(PixelBuffer target, const std::vector<PaintItem>& items,
               const std::vector<PaintRegion>& regions, std::uint32_t background, bool spare = false);
    void paint(PixelBuffer target, const std::vector<PaintItem>& items, const std::vector<DamageBox>& regions,
               std::uint32_t background);

    int threads() const { return int(workers_.size()) + 1; }

private:
    void paintStripes();
    void workerLoop();

    // The frame being painted, shared with the workers; set under the mutex.
    PixelBuffer target_;
    const std::vector<PaintItem>* items_ = nullptr;
    std::uint32_t background_ = 0;
    struct Stripe {
        DamageBox rows;
        const PaintRegion* region;
    };
    std::vector<PaintRegion> regions_;
    std::vector<Stripe> stripes_;       // the rows to paint, in the order they are taken
    std::atomic<std::size_t> next_{0};  // the next row to take

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    int wanted_ = 0;  // workers still to join in painting this frame
    int busy_ = 0;    // workers painting rows of this frame
    bool stop_ = false;
};

// Paints the items over one box of the target (no threads): what each band does. With a base,
// the box is its pixels with the items from `firstItem` on painted over them.
void paintBox(PixelBuffer target, const std::vector<PaintItem>& items, const DamageBox& box,
              std::uint32_t background, const PixelBuffer* base = nullptr, std::size_t firstItem = 0);
