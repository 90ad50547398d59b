#include "Backdrops.h"

#include <algorithm>

namespace {
// Room around a new layer for the next few places of a sprite that moves to and fro.
constexpr int kMargin = 16;
// Painted frames after which a layer nobody used may make room for a new one.
constexpr long kStale = 60;

DamageBox grown(const DamageBox& b, int by) { return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }
}  // namespace

Backdrops::Layer* Backdrops::find(const DamageBox& region, const std::vector<DrawCommand>& commands,
                                  const std::vector<DamageBox>& boxes, long frame) {
    auto it = std::find_if(layers_.begin(), layers_.end(),
                           [&](const std::unique_ptr<Layer>& l) { return l->box.clip(region) == region; });
    if (it == layers_.end()) return nullptr;
    Layer& l = **it;
    // This frame's commands over the box must begin with those painted into it.
    std::size_t k = 0, i = 0;
    for (; i < commands.size() && k < l.below.size(); ++i) {
        if (!boxes[i].intersects(l.box)) continue;
        if (!(commands[i] == l.below[k])) break;
        ++k;
    }
    if (k < l.below.size()) {
        if (l.used != frame) layers_.erase(it);
        return nullptr;
    }
    l.split = i;
    l.used = frame;
    return &l;
}

Backdrops::Layer* Backdrops::make(const DamageBox& region, const std::vector<bool>& moved,
                                  const std::vector<DrawCommand>& commands,
                                  const std::vector<DamageBox>& boxes, const DamageBox& view, long frame) {
    // The region, grown over every layer it comes to touch, and a margin where that touches no
    // other layer: neighbouring animations keep layers of their own.
    DamageBox box = region.clip(view);
    std::vector<const Layer*> merged;
    auto taken = [&](const Layer* l) { return std::find(merged.begin(), merged.end(), l) != merged.end(); };
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& l : layers_) {
            // One this frame paints from stays as it is, and may overlap the new one.
            if (!l->box.intersects(box) || taken(l.get()) || l->used == frame) continue;
            merged.push_back(l.get());
            box = box.unite(l->box);
            grew = true;
        }
    }
    DamageBox wider = grown(box, kMargin).clip(view);
    if (std::none_of(layers_.begin(), layers_.end(), [&](const std::unique_ptr<Layer>& l) {
            return !taken(l.get()) && l->box.intersects(wider);
        }))
        box = wider;
    const long budget = long(share_ * double(view.area()));
    if (box.empty() || box.area() > budget) return nullptr;
    // Below the lowest command that moved there.
    std::size_t split = commands.size();
    for (std::size_t i = 0; i < commands.size() && split == commands.size(); ++i)
        if (moved[i] && boxes[i].intersects(box)) split = i;
    if (split == commands.size()) return nullptr;
    auto layer = std::make_unique<Layer>();
    for (std::size_t i = 0; i < split; ++i)
        if (boxes[i].intersects(box)) layer->below.push_back(commands[i]);
    if (layer->below.empty()) return nullptr;  // only the background: nothing to keep

    std::erase_if(layers_, [&](const std::unique_ptr<Layer>& l) {
        return std::find(merged.begin(), merged.end(), l.get()) != merged.end();
    });
    // The least recently used go first when the budget is spent, but only those unused for a
    // while: layers that push each other out every frame would be painted for nothing.
    while (pixels() + box.area() > budget) {
        auto oldest = layers_.end();
        for (auto it = layers_.begin(); it != layers_.end(); ++it)
            if ((*it)->used < frame - kStale && (oldest == layers_.end() || (*it)->used < (*oldest)->used))
                oldest = it;
        if (oldest == layers_.end()) return nullptr;
        layers_.erase(oldest);
    }
    const int w = box.x1 - box.x0, h = box.y1 - box.y0;
    // Left uninitialised: the caller paints every pixel.
    layer->pixels.reset(new std::uint32_t[std::size_t(w) * std::size_t(h)]);
    layer->buffer = {layer->pixels.get(), w, h, w, box.x0, box.y0};
    layer->box = box;
    layer->split = split;
    layer->used = frame;
    layers_.push_back(std::move(layer));
    return layers_.back().get();
}

void Backdrops::drop(const Layer* layer) {
    std::erase_if(layers_, [layer](const std::unique_ptr<Layer>& l) { return l.get() == layer; });
}

long Backdrops::pixels() const {
    long n = 0;
    for (const auto& l : layers_) n += l->box.area();
    return n;
}
