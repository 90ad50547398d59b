// What lies below a still screen's idle animations, kept from the frame that last painted it. A
// bouncing hint or a wiggling bottle damages the same few boxes twenty times a second, and
// painting such a box again from the background up repaints the whole kitchen under it; from a
// kept backdrop the box is a copy and then only the moving sprites and what lies above them.
//
// A backdrop is a box of pixels and the commands that were painted into it, in order: every
// command that touches the box, up to (not including) the lowest one that moved. It serves a
// later frame as long as that frame's commands touching the box begin with exactly those.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "../Backend.h"
#include "FrameDamage.h"
#include "SoftPainter.h"

class Backdrops {
public:
    struct Layer {
        DamageBox box;
        std::unique_ptr<std::uint32_t[]> pixels;
        PixelBuffer buffer;              // the box's pixels
        std::vector<DrawCommand> below;  // painted into them, in drawing order
        std::size_t split = 0;           // this frame's first command to paint over them
        long used = 0;                   // the frame that last used it
    };

    // Kept pixels of at most this share of the view's in all.
    explicit Backdrops(double share = 0.6) : share_(share) {}

    // A kept layer under `region` that still holds what this frame's commands draw below it,
    // its `split` set; null when there is none. A layer that no longer matches is let go.
    // `boxes` are the commands' boxes within the view.
    Layer* find(const DamageBox& region, const std::vector<DrawCommand>& commands,
                const std::vector<DamageBox>& boxes, long frame);

    // A new layer for `region`, grown over the layers it touches (let go) and a margin, so that
    // a sprite moving to and fro soon has one box for all its places. The caller paints its
    // pixels with the commands before `split` that touch its box (those in `below`). A layer
    // this frame already paints from is left as it is, and may overlap the new one. Null when
    // nothing that stands still lies under the moving commands (`moved`: this frame's commands
    // that differ from the frame before), or when it would take more than the budget.
    Layer* make(const DamageBox& region, const std::vector<bool>& moved,
                const std::vector<DrawCommand>& commands, const std::vector<DamageBox>& boxes,
                const DamageBox& view, long frame);

    void drop(const Layer* layer);
    void clear() { layers_.clear(); }
    std::size_t size() const { return layers_.size(); }
    long pixels() const;

private:
    double share_;
    std::vector<std::unique_ptr<Layer>> layers_;
};
