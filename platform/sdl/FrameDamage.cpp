#include "FrameDamage.h"

#include <algorithm>
#include <cmath>

namespace {
// Linear filtering and antialiased edges reach a pixel beyond the geometry.
constexpr int kPad = 2;
// Merging stops at this many boxes; drawing each box again costs a pass over its commands.
constexpr size_t kMaxBoxes = 24;

DamageBox around(float x0, float y0, float x1, float y1) {
    return {math::toPixel(std::floor(x0)) - kPad, math::toPixel(std::floor(y0)) - kPad,
            math::toPixel(std::ceil(x1)) + kPad, math::toPixel(std::ceil(y1)) + kPad};
}

// Adds a box, swallowing every box it touches until none is left to swallow.
void swallow(std::vector<DamageBox>& boxes, DamageBox b) {
    if (b.empty()) return;
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].intersects(b)) {
                b = b.unite(boxes[i]);
                boxes.erase(boxes.begin() + long(i));
                merged = true;
                break;
            }
        }
    }
    boxes.push_back(b);
}

// Whether two overlapping boxes are painted as well as their union: it adds little to them (a
// sprite's old and new place), where the union of neighbours would paint much of neither.
bool worthUniting(const DamageBox& a, const DamageBox& b) {
    long both = a.area() + b.area() - a.clip(b).area(), all = a.unite(b).area();
    return all - both <= all / 8;
}

// b without a: the bands above and below a, and the parts beside it between them.
void subtract(const DamageBox& b, const DamageBox& a, std::vector<DamageBox>& out) {
    DamageBox i = b.clip(a);
    if (b.y0 < i.y0) out.push_back({b.x0, b.y0, b.x1, i.y0});
    if (i.y1 < b.y1) out.push_back({b.x0, i.y1, b.x1, b.y1});
    if (b.x0 < i.x0) out.push_back({b.x0, i.y0, i.x0, i.y1});
    if (i.x1 < b.x1) out.push_back({i.x1, i.y0, b.x1, i.y1});
}

// Adds a box, keeping the boxes disjoint: it swallows those it nearly covers, and of the rest
// it keeps only what they leave out, so that damage in neighbouring places does not grow into
// the box around them all. Past many boxes it swallows what it touches.
void add(std::vector<DamageBox>& boxes, DamageBox b) {
    constexpr size_t kMany = 64;
    if (b.empty()) return;
    if (boxes.size() >= kMany) return swallow(boxes, b);
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].intersects(b) && worthUniting(boxes[i], b)) {
                b = b.unite(boxes[i]);
                boxes.erase(boxes.begin() + long(i));
                merged = true;
                break;
            }
        }
    }
    auto other =
        std::find_if(boxes.begin(), boxes.end(), [&b](const DamageBox& o) { return o.intersects(b); });
    if (other == boxes.end()) return boxes.push_back(b);
    std::vector<DamageBox> parts;
    subtract(b, *other, parts);
    for (const DamageBox& p : parts) add(boxes, p);
}

// Merges the pair whose union wastes the least area until few enough boxes are left.
void reduce(std::vector<DamageBox>& boxes) {
    while (boxes.size() > kMaxBoxes) {
        size_t bi = 0, bj = 1;
        long best = -1;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                long waste = boxes[i].unite(boxes[j]).area() - boxes[i].area() - boxes[j].area();
                if (best < 0 || waste < best) best = waste, bi = i, bj = j;
            }
        DamageBox u = boxes[bi].unite(boxes[bj]);
        boxes.erase(boxes.begin() + long(bj));
        boxes.erase(boxes.begin() + long(bi));
        swallow(boxes, u);  // one box fewer at least
    }
}

// Few boxes, and a whole frame once they cover most of the view.
void settle(FrameDamage& d, const DamageBox& view, double fullShare) {
    reduce(d.boxes);
    long area = 0;
    for (auto& b : d.boxes) area += b.area();
    if (double(area) > fullShare * double(view.area())) {
        d.full = true;
        d.boxes.clear();
    }
}
}  // namespace

DamageBox DamageBox::unite(const DamageBox& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

DamageBox DamageBox::clip(const DamageBox& o) const {
    DamageBox r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return r.empty() ? DamageBox{} : r;
}

DamageBox commandBox(const DrawCommand& c) {
    switch (c.kind) {
        case DrawCommand::Sprite: {
            float x0 = c.sprite.corners[0].x, x1 = x0, y0 = c.sprite.corners[0].y, y1 = y0;
            for (const Vec2& p : c.sprite.corners) {
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
            return around(x0, y0, x1, y1);
        }
        case DrawCommand::Rect: {
            const PixelRect& r = c.rect.rect;
            return around(std::min(r.x, r.x + r.w), std::min(r.y, r.y + r.h), std::max(r.x, r.x + r.w),
                          std::max(r.y, r.y + r.h));
        }
        case DrawCommand::Line:
            return around(std::min(c.line.a.x, c.line.b.x), std::min(c.line.a.y, c.line.b.y),
                          std::max(c.line.a.x, c.line.b.x), std::max(c.line.a.y, c.line.b.y));
        case DrawCommand::Text:
            break;
    }
    return {};
}

FrameDamage diffFrames(const std::vector<DrawCommand>& before, const std::vector<DamageBox>& beforeBoxes,
                       const std::vector<DrawCommand>& after, const std::vector<DamageBox>& afterBoxes,
                       const DamageBox& view, double fullShare) {
    FrameDamage d;
    d.moved.assign(after.size(), false);
    size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    // Inside the middle, a command that stayed where it was (same index from the head) and is
    // unchanged adds nothing; everything else is damage where it was and where it is.
    for (size_t i = head; i < before.size() - tail; ++i) {
        size_t j = i;
        bool same = j < after.size() - tail && before[i] == after[j];
        if (!same) add(d.boxes, beforeBoxes[i].clip(view));
    }
    for (size_t j = head; j < after.size() - tail; ++j) {
        bool same = j < before.size() - tail && before[j] == after[j];
        if (!same) add(d.boxes, afterBoxes[j].clip(view));
        d.moved[j] = !same;
    }
    settle(d, view, fullShare);
    return d;
}

void addDamage(FrameDamage& d, const std::vector<DamageBox>& boxes, const DamageBox& view, double fullShare) {
    if (d.full || boxes.empty()) return;
    for (const DamageBox& b : boxes) add(d.boxes, b.clip(view));
    settle(d, view, fullShare);
}
