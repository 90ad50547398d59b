// Building one frame's drawing: world sprites (and images placed among them) by sorting layer
// and order, then the UI canvas in scene order, then the overlay pass (the fader), then the simulated ads
// over everything.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "AdNetworkSdk.h"
#include "EngineImpl.h"
#include "Services.h"
#include "Tween.h"

namespace {

// Drawing order of the sorting layers, bottom to top.
const std::vector<std::string>& sortingLayers() {
    static const std::vector<std::string> layers{"Default_Layer", "Item2_Layer", "Drag_Layer"};
    return layers;
}

// Gives a layer's place in the drawing order, so "Drag_Layer" is 2. A name not in the list counts
// as 0 and is drawn with the bottom layer.
int layerIndex(const std::string& name) {
    const auto& l = sortingLayers();
    auto it = std::find(l.begin(), l.end(), name);
    return it == l.end() ? 0 : static_cast<int>(it - l.begin());
}

struct WorldItem {
    int layer, order, seq;
    DrawCommand cmd;
};

// Gathers one frame's commands during a walk of the node trees. `world` is sorted afterwards, `ui`
// keeps the order of the walk, and `boxes` go on top of both. `still` is not drawn: it is compared
// with the previous frame's to tell whether anything but decoration moved. The tween tables are
// read once at construction, so a painter serves a single frame.
struct Painter {
    Engine& e;
    ViewRect vr;
    float H;
    std::string spritesDir;
    std::vector<WorldItem> world;
    std::vector<DrawCommand> ui;
    std::vector<DrawCommand> boxes;
    std::vector<DrawCommand> still;  // the sprites as they would stand without idle animations
    bool showBoxes;
    int seq = 0;
    std::unordered_set<const Node*> endless = Tween::endlessTargets();
    std::unordered_map<const Node*, Vec3> growing = Tween::scaleTargets();

    // World to screen pixels: the world origin lies at the middle of the view, and y is negated
    // because it grows upwards in the world and downwards on screen. In a 960 by 640 view at (0,
    // 0) with 100 pixels a unit, (1, 1) becomes (580, 220).
    Vec2 px(Vec3 w) const { return {vr.x + vr.w * 0.5f + w.x * vr.ppu, vr.y + vr.h * 0.5f - w.y * vr.ppu}; }

    // The visual matrix: the placement with the idle animation of the object applied. `raster`
    // follows the placement alone, grown to the largest size the animations reach, so that a
    // pulsing sprite keeps one raster size instead of asking for a new one every few pixels.
    // `sizing` is `raster` with scale tweens under way taken to the largest scale they reach, so
    // that a growing pop-up is rasterised once, at its full size.
    Affine visual(Node* n, const Affine& parentVisual, const Affine& parentRaster, Affine& raster,
                  const Affine& parentSizing, Affine& sizing) const {
        Affine m = parentVisual * n->localMatrix();
        raster = parentRaster * n->localMatrix();
        sizing = parentSizing * n->localMatrix();
        // Only `sizing` takes the tween's scale; `m` and `raster` keep the current one, so the
        // sprite is still placed at its present size. A scale of 0.2 growing to 1 is sized as 1.
        // Absolute values are used because a mirrored object has a negative scale.
        if (auto g = growing.find(n); g != growing.end()) {
            Vec3 sc{std::max(std::fabs(n->localScale.x), g->second.x),
                    std::max(std::fabs(n->localScale.y), g->second.y), 1};
            sizing = parentSizing * Affine::trs(n->localPos, n->localRot, sc);
        }
        // The pose is multiplied on the right, so it acts in the object's own space, and several
        // players on one object add up. `raster` and `sizing` receive no offset or angle, which
        // keeps them constant while the animation runs.
        for (auto& p : n->parts) {
            if (auto* a = dynamic_cast<AnimationPlayer*>(p.get()); a && a->enabled && !a->destroyed()) {
                Vec3 off;
                float ang;
                Vec2 sc;
                a->pose(off, ang, sc);
                m = m * Affine::trs(off, Quat::axisAngle({0, 0, 1}, ang), {sc.x, sc.y, 1});
                Vec2 big = a->largestScale();
                raster = raster * Affine::trs({}, Quat::axisAngle({0, 0, 1}, 0), {big.x, big.y, 1});
                sizing = sizing * Affine::trs({}, Quat::axisAngle({0, 0, 1}, 0), {big.x, big.y, 1});
            }
        }
        return m;
    }

    // Crops the corners (top-left, top-right, bottom-right, bottom-left) and the texture range
    // to the part of a filled image that shows: the `fill` share next to its origin edge.
    static void cropToFill(Vec3 c[4], DrawSprite& s, UiImage::FillOrigin origin, float fill) {
        // The texture range is assigned, not scaled, so the crop has to come before any flip swaps
        // its ends. For a left origin with fill 0.25 and corners from x = -1 to 1, the right-hand
        // corners move to -0.5 and u1 becomes 0.25.
        if (fill >= 1.0f) return;
        Vec3 o[4] = {c[0], c[1], c[2], c[3]};
        switch (origin) {
            case UiImage::Left:
                c[1] = Vec3::lerp(o[0], o[1], fill), c[2] = Vec3::lerp(o[3], o[2], fill), s.u1 = fill;
                break;
            case UiImage::Right:
                c[0] = Vec3::lerp(o[1], o[0], fill), c[3] = Vec3::lerp(o[2], o[3], fill), s.u0 = 1.0f - fill;
                break;
            case UiImage::Top:
                c[3] = Vec3::lerp(o[0], o[3], fill), c[2] = Vec3::lerp(o[1], o[2], fill), s.v1 = fill;
                break;
            case UiImage::Bottom:
                c[0] = Vec3::lerp(o[3], o[0], fill), c[1] = Vec3::lerp(o[2], o[1], fill), s.v0 = 1.0f - fill;
                break;
        }
    }

    // Turns four world corners into a sprite command. `rasterSize` is already in pixels and is
    // independent of the corners, so a sprite may be drawn at one size from a picture rasterised
    // at another.
    DrawCommand quad(const std::string& image, const Vec3 c[4], Color color, bool flipX, bool flipY,
                     Vec2 rasterSize, float fill = 1.0f, UiImage::FillOrigin origin = UiImage::Left) {
        DrawCommand d;
        d.kind = DrawCommand::Sprite;
        d.sprite.image = spritesDir + image + ".svg";
        Vec3 cc[4] = {c[0], c[1], c[2], c[3]};
        cropToFill(cc, d.sprite, origin, fill);
        for (int i = 0; i < 4; ++i) d.sprite.corners[i] = px(cc[i]);
        // Flipping swaps the ends of the texture range and leaves the corners alone, so the
        // picture is mirrored in place.
        if (flipX) std::swap(d.sprite.u0, d.sprite.u1);
        if (flipY) std::swap(d.sprite.v0, d.sprite.v1);
        d.sprite.color = color;
        // Rounding could give 0 for a sprite shrunk to almost nothing; the raster is kept at 1
        // pixel or more each way.
        d.sprite.rasterW = std::max(1, math::toPixel(std::round(rasterSize.x)));
        d.sprite.rasterH = std::max(1, math::toPixel(std::round(rasterSize.y)));
        return d;
    }

    // The box's greatest y is its top edge on screen, so `a` is the top-left corner and both width
    // and height come out positive.
    void outline(const Aabb& b, Color c) {
        Vec2 a = px({b.min.x, b.max.y, 0}), z = px({b.max.x, b.min.y, 0});
        DrawCommand d;
        d.kind = DrawCommand::Rect;
        d.rect = {{a.x, a.y, z.x - a.x, z.y - a.y}, c, false};
        boxes.push_back(d);
    }

    void walk(Node* n, const Affine& parentVisual, const Affine& parentRaster, const Affine& parentSizing,
              bool decorated = false) {
        // Returning here also skips the children, which are walked at the end of this method, so
        // an inactive object hides its whole subtree.
        if (n->destroyed || !n->active) return;
        // A tween that repeats forever is decoration, as an idle animation is.
        decorated = decorated || endless.count(n) != 0;
        Affine raster, sizing;
        Affine m = visual(n, parentVisual, parentRaster, raster, parentSizing, sizing);
        // The on-screen size of the sprite, from the axes' lengths: of the drawn matrix for text,
        // of the raster matrix for the size sprites are rasterised at.
        auto lengthOf = [](const Affine& a, int col) {
            // A matrix column is where that axis lands, so its length is the scale even when the
            // object is rotated: a column of (0.6, 0.8) has length 1.
            return std::sqrt(a.m[0][col] * a.m[0][col] + a.m[1][col] * a.m[1][col]);
        };
        auto axisLen = [&](int col) { return lengthOf(m, col); };
        auto rasterLen = [&](int col) { return lengthOf(sizing, col); };
        for (auto& p : n->parts) {
            if (p->destroyed()) continue;
            if (auto* s = dynamic_cast<SpriteView*>(p.get())) {
                // Outlined before the visibility tests, so a disabled or fully transparent sprite
                // still shows its box.
                if (showBoxes) outline(s->worldBox(), {1, 0.2f, 0.6f, 1});
                if (!s->enabled || !s->sprite || s->color.a <= 0.0f) continue;
                Vec3 c[4];
                s->corners(m, c);
                Vec2 r{s->size.x * rasterLen(0) * vr.ppu, s->size.y * rasterLen(1) * vr.ppu};
                world.push_back({layerIndex(s->sortingLayer), s->sortingOrder, seq++,
                                 quad(s->sprite.path, c, s->color, s->flipX, s->flipY, r)});
                // The corners are computed again without the idle pose, so a sprite that merely
                // sways gives the same entry every frame. Decorated objects add an empty command
                // instead: their movement is ignored, but one that appears or vanishes still
                // changes the length of the list.
                s->corners(raster, c);
                still.push_back(decorated ? DrawCommand{}
                                          : quad(s->sprite.path, c, s->color, s->flipX, s->flipY, r));
            } else if (auto* img = dynamic_cast<UiImage*>(p.get())) {
                if (showBoxes && img->catchesTouches) outline(img->worldBox(), {0.2f, 0.6f, 1, 1});
                if (!img->enabled || img->color.a <= 0.0f) continue;
                // The image is centred on its object, and the corners run clockwise from the top
                // left, the order cropToFill expects.
                float x0 = -img->size.x * 0.5f, x1 = -x0, y0 = -img->size.y * 0.5f, y1 = -y0;
                Vec3 c[4] = {m.apply({x0, y1, 0}), m.apply({x1, y1, 0}), m.apply({x1, y0, 0}),
                             m.apply({x0, y0, 0})};
                Color col = img->color;
                SceneObject o(n->shared_from_this());
                if (auto b = o.get<UiButton>()) {
                    // A button on the same object alters how its image is drawn: one that is not
                    // interactable is darkened to 85% with its alpha kept.
                    if (!b->interactable) col = {col.r * 0.85f, col.g * 0.85f, col.b * 0.85f, col.a};
                    if (b->pressed) {  // a pressed button sinks a little
                        // The middle of two opposite corners is the centre, and each corner is
                        // drawn towards it, so one 100 pixels away ends up 94 away.
                        Vec3 mid = (c[0] + c[2]) * 0.5f;
                        for (auto& q : c) q = mid + (q - mid) * 0.94f;
                    }
                }
                Vec2 r{img->size.x * rasterLen(0) * vr.ppu, img->size.y * rasterLen(1) * vr.ppu};
                float fill = img->filled ? img->fillAmount : 1.0f;
                DrawCommand d;
                if (img->sprite) {
                    d = quad(img->sprite.path, c, col, false, false, r, fill, img->fillOrigin);
                    Vec3 cs[4] = {raster.apply({x0, y1, 0}), raster.apply({x1, y1, 0}),
                                  raster.apply({x1, y0, 0}), raster.apply({x0, y0, 0})};
                    still.push_back(
                        decorated ? DrawCommand{}
                                  : quad(img->sprite.path, cs, col, false, false, r, fill, img->fillOrigin));
                } else {
                    // Without a sprite only the cropped corners matter; the texture range written
                    // to `crop` is discarded.
                    DrawSprite crop;
                    cropToFill(c, crop, img->fillOrigin, fill);
                    Vec2 a = px(c[0]), z = px(c[2]);
                    d.kind = DrawCommand::Rect;
                    d.rect = {{a.x, a.y, z.x - a.x, z.y - a.y}, col, true};
                    still.push_back(d);
                }
                // An image with no sorting layer belongs to the canvas and keeps the order of the
                // walk; one that names a layer is sorted among the world sprites.
                if (img->sortingLayer.empty())
                    ui.push_back(d);
                else
                    world.push_back({layerIndex(img->sortingLayer), img->sortingOrder, seq++, d});
            } else if (auto* t = dynamic_cast<UiText*>(p.get())) {
                if (t->text.empty() || t->color.a <= 0.0f) continue;
                DrawCommand d;
                d.kind = DrawCommand::Text;
                Vec2 at = px(m.translation());
                // Line height follows the vertical scale and the wrapping width the horizontal
                // one. A font size of 0.5 at scale 1 and 100 pixels a unit is 50 pixels high.
                float scale = axisLen(1);
                d.text.text = t->text;
                d.text.pixelHeight = t->fontSize * scale * vr.ppu;
                d.text.color = t->color;
                d.text.maxWidth = t->width * axisLen(0) * vr.ppu;
                d.text.align = t->align == "left"    ? TextAlign::Left
                               : t->align == "right" ? TextAlign::Right
                                                     : TextAlign::Center;
                // The object marks the centre of the label, so aligned text has its anchor moved
                // to the matching edge: a left-aligned label 200 pixels wide starts 100 pixels to
                // the left. With no width there is no edge to move to.
                if (d.text.maxWidth > 0 && d.text.align != TextAlign::Center) {
                    at.x += (d.text.align == TextAlign::Left ? -0.5f : 0.5f) * d.text.maxWidth;
                }
                d.text.x = at.x;
                d.text.y = at.y;
                ui.push_back(d);
                still.push_back(d);
            } else if (auto* fx = dynamic_cast<ParticleEffect*>(p.get())) {
                // An emitter that loops (a sparkle over a station) is decoration too: one place
                // in the still picture, whatever its particles do.
                bool endlessFx = decorated || fx->loop;
                if (endlessFx) still.push_back(DrawCommand{});
                for (auto& q : fx->particles) {
                    // Opacity rises over the first 15% of a particle's life and then falls evenly
                    // to nothing: 1 at 0.15, 0.5 at 0.575 and 0 at the end.
                    float life = q.age / q.life;
                    float alpha = life < 0.15f ? life / 0.15f : 1.0f - (life - 0.15f) / 0.85f;
                    float h = q.size * 0.5f;
                    Quat rot = Quat::axisAngle({0, 0, 1}, q.angle);
                    // Particle positions are taken as world coordinates; the emitter's matrix is
                    // not applied, so moving the emitter does not by itself drag along particles
                    // already in the air.
                    Vec3 c[4] = {q.pos + rot.rotate({-h, h, 0}), q.pos + rot.rotate({h, h, 0}),
                                 q.pos + rot.rotate({h, -h, 0}), q.pos + rot.rotate({-h, -h, 0})};
                    // The raster size comes from the effect, not from the particle, so particles
                    // of different sizes share one picture.
                    float rs = float(ParticleEffect::rasterSide(fx->kind, fx->size, vr.ppu));
                    world.push_back({layerIndex(fx->sortingLayer), fx->sortingOrder, seq++,
                                     quad(fx->spriteName(), c,
                                          {fx->color.r, fx->color.g, fx->color.b, fx->color.a * alpha}, false,
                                          false, {rs, rs})});
                    if (!endlessFx) still.push_back(world.back().cmd);
                }
            } else if (auto* h = dynamic_cast<HitShape*>(p.get()); h && showBoxes && h->enabled) {
                outline(h->worldBox(), {0.1f, 0.8f, 0.2f, 1});
            }
        }
        // Children come after their parent's own parts, so at equal layer and order they are drawn
        // in front of it.
        for (size_t i = 0; i < n->children.size(); ++i)
            walk(n->children[i].get(), m, raster, sizing, decorated);
    }
};

}  // namespace

// Appends to `out.commands` in drawing order and records the still picture for the next call. When
// drawing is switched off the trees are not walked and no commands are added, yet the overlay
// hooks still run.
void Engine::buildRenderList(RenderList& out) {
    Impl& im = *impl_;
    ViewRect vr = currentViewRect();
    out.view = {vr.x, vr.y, vr.w, vr.h};
    out.clear = {0.08f, 0.1f, 0.14f, 1};
    out.background = scene_ ? scene_->background : Color{1, 0.957f, 0.878f, 1};

    // Members are initialised by position, so the four empty lists and `showBoxes` must stay in
    // step with their declaration order in Painter.
    Painter p{*this, vr, static_cast<float>(video_->height()), spritesDir(), {}, {}, {}, {}, opt_.boxes};
    if (im.drawing) {
        if (scene_)
            for (size_t i = 0; i < scene_->roots.size(); ++i)
                p.walk(scene_->roots[i].get(), Affine{}, Affine{}, Affine{});
        for (size_t i = 0; i < persistent_.size(); ++i)
            p.walk(persistent_[i].get(), Affine{}, Affine{}, Affine{});
        // Items equal in both keys must keep the order in which the walk met them, or overlapping
        // sprites could swap places between frames; hence the stable sort.
        std::stable_sort(p.world.begin(), p.world.end(), [](const WorldItem& a, const WorldItem& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            return a.order < b.order;
        });
        out.commands.reserve(p.world.size() + p.ui.size() + 8);
        for (auto& w : p.world) out.commands.push_back(std::move(w.cmd));
        for (auto& u : p.ui) out.commands.push_back(std::move(u));
    }
    // Only the idle animations moved when everything else stands where it stood.
    im.idleFrames = (!im.sawInput && !im.held && p.still == im.still) ? im.idleFrames + 1 : 0;
    // The count is above 0 from the first frame that matches the one before it, and falls back to
    // 0 as soon as something differs or there is input.
    out.idle = im.idleFrames > 0;
    im.still = std::move(p.still);

    // The overlay pass runs in every frame: its hooks keep state (the fader's opacity).
    im.overlay.clear();
    im.overlaySeq = 0;
    // The behaviours are collected before any hook runs, so a hook that adds or removes objects
    // cannot disturb the traversal. The shared pointers keep each one alive until its turn, when
    // it is checked again in case an earlier hook destroyed it.
    std::vector<std::shared_ptr<Behaviour>> gui;
    forEachNode(
        [&](Node* n) {
            if (!(n->kinds & KindBehaviour)) return;
            for (auto& part : n->parts)
                if (auto* b = dynamic_cast<Behaviour*>(part.get()); b && b->enabled && !b->destroyed())
                    gui.push_back(std::static_pointer_cast<Behaviour>(part));
        },
        false);
    for (auto& b : gui)
        if (!b->destroyed()) b->drawOverlay();
    // Leaving only now lets the hooks update their state even when nothing is drawn.
    if (!im.drawing) return;
    for (auto& b : p.boxes) out.commands.push_back(b);
    // Lower depth draws in front, so it goes last.
    std::stable_sort(im.overlay.begin(), im.overlay.end(),
                     [](const OverlayDraw& a, const OverlayDraw& b) { return a.depth > b.depth; });
    for (auto& o : im.overlay) {
        DrawCommand d;
        d.kind = DrawCommand::Sprite;
        d.sprite.image = p.spritesDir + o.texture.path + ".svg";
        // Overlay rectangles are used as screen pixels directly, without the world conversion in
        // px.
        float x0 = o.rect.x, y0 = o.rect.y, x1 = o.rect.x + o.rect.w, y1 = o.rect.y + o.rect.h;
        d.sprite.corners[0] = {x0, y0};
        d.sprite.corners[1] = {x1, y0};
        d.sprite.corners[2] = {x1, y1};
        d.sprite.corners[3] = {x0, y1};
        d.sprite.color = o.color;
        d.sprite.rasterW = 16;
        d.sprite.rasterH = 16;
        // Changing the kind makes this a plain coloured rectangle, so the image path set above is
        // not used.
        if (!o.texture) {
            d.kind = DrawCommand::Rect;
            d.rect = {o.rect, o.color, true};
        }
        if (o.color.a > 0.0f) out.commands.push_back(d);
    }
    // Comes last so that the ads cover the overlay too.
    AdNetworkSdk::draw(out, p.spritesDir);
}
