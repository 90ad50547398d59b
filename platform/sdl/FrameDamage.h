// What changed on screen since the last frame, as a few pixel rectangles, so that a window
// redraws only those parts of its retained picture. Where there is no GPU every pixel drawn costs
// CPU, and most of a frame stands still: a pulsing button should not repaint the kitchen.
#pragma once

#include <vector>

#include "../Backend.h"

struct DamageBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open pixel box
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long area() const { return empty() ? 0 : long(x1 - x0) * long(y1 - y0); }
    bool intersects(const DamageBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    DamageBox unite(const DamageBox& o) const;
    DamageBox clip(const DamageBox& o) const;
    bool operator==(const DamageBox&) const = default;
};

// The pixels a sprite, rect or line can touch (padded for filtering and antialiasing). Text
// boxes come from the text renderer, which alone knows their size.
DamageBox commandBox(const DrawCommand& c);

struct FrameDamage {
    bool full = false;             // redraw everything
    std::vector<DamageBox> boxes;  // otherwise these, disjoint: each is redrawn on its own
    std::vector<bool> moved;       // and which of the new frame's commands differ from the old's
    bool none() const { return !full && boxes.empty(); }
};

// A box redrawn into a kept picture (a GPU's canvas) costs its pixels and then the copy of the
// whole picture to the window; past half the view a whole frame drawn straight to the window
// is cheaper. Boxes painted in memory cost only their own pixels.
constexpr double kKeptPictureFullShare = 0.5;

// Compares two frames' commands (with their boxes) in drawing order: the common head and tail
// stand still, and everything that differs between them is damage in both its old and new
// place. Many small boxes are merged; damage over more than `fullShare` of the view becomes a
// full redraw.
FrameDamage diffFrames(const std::vector<DrawCommand>& before, const std::vector<DamageBox>& beforeBoxes,
                       const std::vector<DrawCommand>& after, const std::vector<DamageBox>& afterBoxes,
                       const DamageBox& view, double fullShare = kKeptPictureFullShare);

// More damage in a frame: the boxes stay disjoint (the painter's threads paint them side by
// side), few, and become a whole frame over more than `fullShare` of the view.
void addDamage(FrameDamage& d, const std::vector<DamageBox>& boxes, const DamageBox& view,
               double fullShare = kKeptPictureFullShare);
