// The SDL window and its picture: drawn by a GPU renderer, or painted in memory where there is
// no GPU. Headless runs paint into a surface of a fixed size, with no video subsystem, so tests
// and screenshots need no display.
#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "../Backend.h"
#include "../Log.h"
#include "Backdrops.h"
#include "FrameDamage.h"
#include "PngWriter.h"
#include "SdlText.h"
#include "SoftPainter.h"
#include "SvgCache.h"
#include "WindowPresenter.h"

namespace {
// About one full-view sprite's pixels uploaded per frame while a scene loads.
constexpr std::size_t kUploadsPerFrame = std::size_t(8) << 20;
// Damage over this share of the view is painted as a whole frame (see kKeptPictureFullShare).
constexpr double kPaintedFullShare = 0.85;

std::uint8_t to8(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
SDL_Color sdlColor(const Color& c) { return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)}; }

// Whether this machine has no GPU device at all, so that OpenGL could only be a software
// rasteriser. Elsewhere than Linux the question is left to the GL driver.
bool noGpuDevice() {
#ifdef __linux__
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidia0", ec)) return false;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
        std::string name = e.path().filename().string();
        if (name.starts_with("card") || name.starts_with("renderD")) return false;
    }
    return true;
#else
    return false;
#endif
}

// Whether a GL renderer SDL made draws with Mesa's (or another) software rasteriser.
bool drawsInSoftware(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name) return false;
    const char* n = reinterpret_cast<const char*>(name);
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "swrast"})
        if (std::strstr(n, soft)) return true;
    return false;
}

// The window's GPU renderer, or null where the picture is better painted in memory. Where there
// is no GPU, OpenGL is a software rasteriser that spends several cores on what the software
// painter does on a fraction of one, and loads the GL stack (tens of MB) to do it; the painted
// picture goes to the window through shared memory. A GPU gets the accelerated renderer with
// vsync. A driver a user names in SDL_RENDER_DRIVER is taken as asked.
SDL_Renderer* makeGpuRenderer(SDL_Window* window) {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    bool askedFor = asked && *asked;
    SDL_Renderer* r = nullptr;
    if (askedFor ? SDL_strcasecmp(asked, "software") != 0 : !noGpuDevice()) {
        r = SDL_CreateRenderer(window, -1,
                               askedFor ? 0 : SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!r) Log::debug(std::string("no accelerated renderer: ") + SDL_GetError());
        if (r && !askedFor && drawsInSoftware(r)) {
            Log::debug("OpenGL draws in software here: painting in memory instead");
            SDL_DestroyRenderer(r);
            r = nullptr;
        }
    }
    // The window's surface then lives in shared memory, not in a GL texture.
    if (!r) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return r;
}

std::uint32_t argb(const Color& c) {
    SDL_Color k = sdlColor(c);
    return std::uint32_t(k.a) << 24 | std::uint32_t(k.r) << 16 | std::uint32_t(k.g) << 8 | k.b;
}

class SdlVideo final : public VideoBackend {
public:
    explicit SdlVideo(const BackendOptions& o)
        : headless_(o.headless), retainHeadless_(o.retained), fullscreen_(o.fullscreen) {
#ifdef __GLIBC__
        // Pictures are megabytes each and come and go with every scene. By default the C library
        // raises its threshold for mapping memory of its own to the largest block freed, after
        // which such pictures come from its heaps, are kept there when freed and split up: a
        // run's memory grows by tens of megabytes. A fixed threshold gives them back when freed.
        if (!headless_) mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
        // The first scene's sprites rasterise on the worker (or come from the disk cache) while
        // the window and its renderer are made. Headless runs keep nothing on disk. What a scene
        // makes ahead (its hidden sprites, its choices, the adverts) is kept beside the budget,
        // which holds pictures no longer drawn until the next scene's set is asked for.
        svg_ = std::make_unique<SvgCache>(nullptr, std::size_t(12) << 20, headless_ ? "" : rasterCacheDir());
        if (!o.firstSprites.empty()) svg_->prefetch(o.firstSprites, true);
        svg_->setAsyncMisses(!headless_);
        if (headless_) {
            int w = std::clamp(o.width, 1, 16384), h = std::clamp(o.height, 1, 16384);
            surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            painter_ = std::make_unique<SoftPainter>();
        } else {
            SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
            SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
            // A child taps straight into the game: the click that focuses the window counts too.
            SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
            // A dock matches the window to its menu entry by this class; a user's own setting wins.
            SDL_SetHint(SDL_HINT_APP_NAME, o.windowClass.c_str());
            setenv("SDL_VIDEO_X11_WMCLASS", o.windowClass.c_str(), 0);
            setenv("SDL_VIDEO_WAYLAND_WMCLASS", o.windowClass.c_str(), 0);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
                startError_ = std::string("cannot start video: ") + SDL_GetError();
                Log::error(startError_);
                return;
            }
            videoStarted_ = true;
            // With no display SDL falls back to drivers that show nothing: a game nobody can see is
            // a failure, unless those drivers were asked for by name.
            const char* driver = SDL_GetCurrentVideoDriver();
            const char* asked = SDL_getenv("SDL_VIDEODRIVER");
            if (driver && (!asked || !*asked) &&
                (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
                startError_ = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)";
                Log::error(startError_);
                return;
            }
            Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
            if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
            window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       std::max(1, o.width), std::max(1, o.height), flags);
            if (!window_) {
                startError_ = std::string("cannot open a window: ") + SDL_GetError();
                Log::error(startError_);
                return;
            }
            setIcon(o.icon);
            renderer_ = makeGpuRenderer(window_);
            if (!renderer_) {
                if (!SDL_GetWindowSurface(window_)) {
                    startError_ = std::string("cannot draw into the window: ") + SDL_GetError();
                    Log::error(startError_);
                    return;
                }
                painter_ = std::make_unique<SoftPainter>();
                if (WindowPresenter::suits(window_)) presenter_ = std::make_unique<WindowPresenter>(window_);
            }
        }
        if (painter_) {
            Log::debug("painting in memory with " + std::to_string(painter_->threads()) + " threads");
        } else {
            SDL_RendererInfo info{};
            if (SDL_GetRendererInfo(renderer_, &info) == 0) Log::debug(std::string("renderer: ") + info.name);
            canRetain_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
            svg_->setRenderer(renderer_);
        }
        text_ = std::make_unique<SdlText>(renderer_);
    }

    ~SdlVideo() override {
        if (drewOnce_ && !headless_)
            Log::debug("pictures rasterised on the drawing thread after the first frame: " +
                       std::to_string(svg_->rasterCount() - firstFrameRasters_) +
                       "; drawn before the worker had made them: " + std::to_string(svg_->lateCount()) +
                       "; pictures presented: " + std::to_string(presents_));
        presenter_.reset();  // the picture in flight has gone before the window goes
        // Textures belong to the renderer: caches go first.
        text_.reset();
        svg_.reset();
        painter_.reset();
        if (canvas_) SDL_DestroyTexture(canvas_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        if (window_) SDL_DestroyWindow(window_);
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    int width() const override { return outputSize().first; }
    int height() const override { return outputSize().second; }

    void pollEvents(std::vector<InputEvent>& out) override {
        if (!videoStarted_) return;
        settle();
        auto [dw, dh] = outputSize();
        int ww = 1, wh = 1;
        if (window_) SDL_GetWindowSize(window_, &ww, &wh);
        // Mouse positions come in window points; the engine works in drawable pixels.
        float sx = ww > 0 ? float(dw) / float(ww) : 1.0f, sy = wh > 0 ? float(dh) / float(wh) : 1.0f;
        auto push = [&out](InputEvent::Kind k, float x = 0, float y = 0, int key = 0) {
            InputEvent e{k};
            e.x = x;
            e.y = y;
            e.key = key;
            out.push_back(e);
        };
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
                case SDL_QUIT:
                    push(InputEvent::Quit);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                    push(ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::PointerDown : InputEvent::PointerUp,
                         float(ev.button.x) * sx, float(ev.button.y) * sy);
                    break;
                case SDL_MOUSEMOTION:
                    if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                    push(InputEvent::PointerMove, float(ev.motion.x) * sx, float(ev.motion.y) * sy);
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    // One finger drives the pointer; others are ignored until it lifts.
                    if (ev.type == SDL_FINGERDOWN && !fingerDown_) {
                        fingerDown_ = true;
                        finger_ = ev.tfinger.fingerId;
                    } else if (!fingerDown_ || ev.tfinger.fingerId != finger_) {
                        break;
                    } else if (ev.type == SDL_FINGERDOWN) {
                        break;  // the tracked finger cannot go down twice
                    }
                    float x = ev.tfinger.x * float(dw), y = ev.tfinger.y * float(dh);
                    if (ev.type == SDL_FINGERUP) fingerDown_ = false;
                    push(ev.type == SDL_FINGERDOWN ? InputEvent::PointerDown
                         : ev.type == SDL_FINGERUP ? InputEvent::PointerUp
                                                   : InputEvent::PointerMove,
                         x, y);
                    break;
                }
                case SDL_WINDOWEVENT:
                    switch (ev.window.event) {
                        case SDL_WINDOWEVENT_RESIZED:
                        case SDL_WINDOWEVENT_SIZE_CHANGED: {
                            // SDL reports one resize as both; the engine needs it once.
                            auto [w, h] = outputSize();
                            if (!out.empty() && out.back().kind == InputEvent::Resize &&
                                out.back().x == float(w) && out.back().y == float(h))
                                break;
                            push(InputEvent::Resize, float(w), float(h));
                            break;
                        }
                        case SDL_WINDOWEVENT_EXPOSED:
                            exposed_ = true;
                            break;
                        case SDL_WINDOWEVENT_HIDDEN:
                        case SDL_WINDOWEVENT_MINIMIZED:
                            push(InputEvent::Minimized);
                            break;
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_SHOWN:
                            push(InputEvent::Restored);
                            break;
                        default:
                            break;
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    if (ev.key.repeat) break;
                    int key = KeyNone;
                    switch (ev.key.keysym.sym) {
                        case SDLK_ESCAPE:
                            key = KeyEscape;
                            break;
                        case SDLK_AC_BACK:
                            key = KeyBack;
                            break;
                        case SDLK_F11:
                            key = KeyF11;
                            break;
                        case SDLK_m:
                            key = KeyM;
                            break;
                        default:
                            break;
                    }
                    if (key != KeyNone)
                        push(ev.type == SDL_KEYDOWN ? InputEvent::KeyDown : InputEvent::KeyUp, 0, 0, key);
                    break;
                }
                default:
                    break;
            }
        }
    }

    void render(const RenderList& given) override {
        if (!renderer_ && !painter_) return;
        RenderList list = given;
        for (DrawCommand& c : list.commands)
            if (c.kind == DrawCommand::Sprite) fitToPicture(c.sprite);
        settle();  // the painter writes into the pixels being sent
        svg_->beginFrame();
        text_->beginFrame();
        if (!drewOnce_) svg_->waitIdle();  // the first scene's sprites are nearly ready by now
        // New sprite sizes replace stand-ins that a retained picture still shows.
        if (svg_->collectPrefetched(kUploadsPerFrame)) newTextures_ = true;
        if (painter_) {
            paintFrame(list);
        } else if (retained()) {
            renderRetained(list);
        } else {
            drawFrame(list);
        }
        if (!std::exchange(drewOnce_, true)) {
            firstFrameRasters_ = svg_->rasterCount();
            svg_->setWorkerOnly(!headless_);
        }
        // Kept so that a screenshot taken after present can draw the frame again.
        last_ = std::move(list);
        haveLast_ = true;
        fresh_ = true;
    }

    void present() override {
        if (headless_ || (!renderer_ && !painter_)) return;
        if (painter_) {
            if (!changed_) return;
            changed_ = false;
            ++presents_;
            presentPainted();
            return;
        }
        if (retained()) {
            // A frame in which nothing changed leaves the window as it is.
            if (!changed_) return;
            changed_ = false;
            SDL_RenderPresent(renderer_);
            return;
        }
        SDL_RenderPresent(renderer_);
        // A presented back buffer has undefined contents on most renderers.
        fresh_ = false;
    }

    bool savePng(const std::string& path) override {
        settle();
        if ((!renderer_ && !painter_) || !haveLast_) {
            Log::error("cannot save " + path + ": nothing has been rendered");
            return false;
        }
        auto [w, h] = outputSize();
        pixels_.resize(std::size_t(w) * std::size_t(h) * 4);
        if (painter_) {
            // The painted picture always holds the last frame.
            if (!readPainted(w, h)) {
                Log::error("cannot save " + path + ": the picture is gone");
                return false;
            }
        } else if (!readRendered(path, w, h)) {
            return false;
        }
        if (!png::writeRgba(path, pixels_.data(), w, h, w * 4)) {
            Log::error("cannot write " + path);
            return false;
        }
        return true;
    }

    void setFullscreen(bool on) override {
        settle();
        if (window_) {
            if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
                Log::error(std::string("cannot change fullscreen: ") + SDL_GetError());
                return;
            }
        }
        fullscreen_ = on;
    }

    bool fullscreen() const override {
        settle();
        if (window_) return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        return fullscreen_;
    }

    void setCursorVisible(bool on) override {
        settle();
        if (videoStarted_) SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
    }

    void prefetch(std::vector<std::pair<std::string, std::pair<int, int>>> sprites) override {
        if (svg_) svg_->prefetch(std::move(sprites));
    }
    void prefetchScene(std::vector<std::pair<std::string, std::pair<int, int>>> sprites) override {
        if (!svg_) return;
        Log::debug("pictures kept as the next scene's are asked for: " + std::to_string(svg_->bytes() >> 20) +
                   " MB in " + std::to_string(svg_->entries()));
        svg_->prefetch(std::move(sprites), true);
        if (text_) text_->dropUnused();
    }

    bool prefetchDone() const override { return !svg_ || svg_->prefetchDone(); }

    void waitEvents(int ms) override {
        // A null event leaves the event in the queue for pollEvents. Headless has no input.
        settle();
        if (videoStarted_) SDL_WaitEventTimeout(nullptr, std::max(0, ms));
    }

    std::string startError() const override { return startError_; }

private:
    // The game's icon on the window, for the title bar, the task switcher and a dock.
    void setIcon(const std::string& svg) {
        if (svg.empty()) return;
        SvgPixels px = rasteriseSvg(svg, 128, 128);
        if (!px.error.empty()) {
            Log::warn("no window icon: " + svg + ": " + px.error);
            return;
        }
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.argb.data(), px.w, px.h, 32, px.w * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
        if (!s) return;
        SDL_SetWindowIcon(window_, s);  // SDL keeps a copy
        SDL_FreeSurface(s);
    }

    std::pair<int, int> outputSize() const {
        if (surface_) return {surface_->w, surface_->h};
        settle();
        int w = 0, h = 0;
        if (renderer_) {
            SDL_GetRendererOutputSize(renderer_, &w, &h);
        } else if (window_) {
            SDL_Surface* s = SDL_GetWindowSurface(window_);
            if (s) w = s->w, h = s->h;
        }
        return {w, h};
    }

    // What the painter paints into: the headless surface, or the window's own surface (which
    // SDL makes again at a new size after a resize).
    PixelBuffer picture() {
        SDL_Surface* s = surface_ ? surface_ : window_ ? SDL_GetWindowSurface(window_) : nullptr;
        if (!s || s->format->BytesPerPixel != 4 || s->format->Rmask != 0xFF0000 ||
            s->format->Gmask != 0xFF00 || s->format->Bmask != 0xFF) {
            if (s && !warnedFormat_) {
                Log::error(std::string("cannot paint into a window of format ") +
                           SDL_GetPixelFormatName(s->format->format));
                warnedFormat_ = true;
            }
            return {};
        }
        return {static_cast<std::uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4};
    }

    bool readPainted(int w, int h) {
        PixelBuffer p = picture();
        if (!p.px || p.w != w || p.h != h) return false;
        // The window's surface keeps no alpha of its own: what it shows is opaque.
        bool alpha = surface_ != nullptr;
        std::uint8_t* out = pixels_.data();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x, out += 4) {
                std::uint32_t v = p.px[std::ptrdiff_t(y) * p.pitch + x];
                out[0] = std::uint8_t(v >> 16), out[1] = std::uint8_t(v >> 8), out[2] = std::uint8_t(v);
                out[3] = alpha ? std::uint8_t(v >> 24) : 255;
            }
        return true;
    }

    bool readRendered(const std::string& path, int w, int h) {
        // A window's picture is read from the kept one, brought up to date first.
        bool kept = retained() && ensureCanvas(w, h);
        if (!fresh_ && !kept) {
            RenderList again = std::move(last_);
            render(again);
        }
        // ABGR8888 is R, G, B, A in memory order on little-endian machines, RGBA8888 on big.
        Uint32 fmt = SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_RGBA8888;
        if (kept) {
            SDL_SetRenderTarget(renderer_, canvas_);
            if (canvasStale_) drawFrame(last_);
            canvasStale_ = false;
        }
        int read = SDL_RenderReadPixels(renderer_, nullptr, fmt, pixels_.data(), w * 4);
        if (kept) SDL_SetRenderTarget(renderer_, nullptr);
        if (read != 0) {
            Log::error("cannot save " + path + ": " + SDL_GetError());
            return false;
        }
        return true;
    }

    // What changed since the last frame; the boxes of this frame's commands are kept for the
    // next one.
    FrameDamage damageSince(const RenderList& list) {
        auto [ow, oh] = outputSize();
        bool resized = ow != framedW_ || oh != framedH_;
        framedW_ = ow, framedH_ = oh;
        // New pictures from the worker replace the stand-ins drawn in their place: a painted
        // picture repaints only those, a GPU's kept canvas is drawn again whole.
        bool fresh = std::exchange(newTextures_, false);
        bool full = (fresh && !painter_) || resized || !haveLast_ || !(list.view == last_.view) ||
                    !(list.clear == last_.clear) || !(list.background == last_.background);
        std::vector<DamageBox> boxes;
        boxes.reserve(list.commands.size());
        for (const DrawCommand& cmd : list.commands) boxes.push_back(box(cmd));
        SDL_Rect v = viewRect(list);
        // Boxes painted in memory cost only their own pixels: a whole frame only where nearly
        // everything changed.
        const double fullShare = painter_ ? kPaintedFullShare : kKeptPictureFullShare;
        FrameDamage damage;
        damage.full = full;
        if (!full)
            damage = diffFrames(last_.commands, lastBoxes_, list.commands, boxes,
                                {v.x, v.y, v.x + v.w, v.y + v.h}, fullShare);
        if (fresh) addDamage(damage, standInBoxes_, {v.x, v.y, v.x + v.w, v.y + v.h}, fullShare);
        if (fresh || damage.full) standInBoxes_.clear();  // painted again now, stand-ins noted anew
        if (fresh) backdrops_.clear();  // they may hold stand-ins, or miss pictures now made
        lastBoxes_ = std::move(boxes);
        return damage;
    }

    // The painter's frame: the damaged regions (all of it when asked for a whole frame) painted
    // again in memory, from the bars and the view's colour up, or from a backdrop kept from an
    // earlier frame up where only what lies above it moved.
    void paintFrame(const RenderList& list) {
        PixelBuffer pic = picture();
        FrameDamage damage = damageSince(list);
        if (!pic.px) return;
        if (headless_ && !retainHeadless_) damage.full = true;  // headless draws only to be read
        ++frames_;
        if (damage.full) backdrops_.clear();  // whatever they held may have changed
        if (damage.none() && !exposed_) return;
        changed_ = true;
        if (damage.full || exposed_) presentAll_ = true;
        exposed_ = false;
        if (damage.none()) return;  // an exposed window is only given the same picture again
        std::vector<DamageBox> boxes =
            damage.full ? std::vector<DamageBox>{{0, 0, pic.w, pic.h}} : std::move(damage.boxes);
        SDL_Rect v = viewRect(list);
        DamageBox view{v.x, v.y, v.x + v.w, v.y + v.h};
        bool covered = backgroundCovers(list, v, replaced(list, 0));
        bool bars = v.x > 0 || v.y > 0 || v.w < pic.w || v.h < pic.h;
        std::uint32_t background = covered && !bars ? 0u : argb(list.clear);
        PaintItem bg;
        bg.kind = PaintItem::Fill;
        bg.rect = {float(v.x), float(v.y), float(v.w), float(v.h)};
        setColour(bg, list.background);
        bg.bounds = view;
        inView_.clear();
        for (const DamageBox& b : lastBoxes_) inView_.push_back(b.clip(view));

        // Each region from the backdrop under it, where one is kept or, in a frame where only
        // idle animations moved, made now.
        std::vector<Backdrops::Layer*> bases(boxes.size(), nullptr);
        if (!damage.full)
            for (size_t r = 0; r < boxes.size(); ++r) {
                bases[r] = backdrops_.find(boxes[r], list.commands, inView_, frames_);
                if (!bases[r] && list.idle)
                    bases[r] = makeBackdrop(list, damage.moved, boxes[r], view, covered, bg, background);
            }

        items_.clear();
        if (!covered) items_.push_back(bg);
        std::vector<size_t> firstItem(boxes.size(), 0);
        for (size_t i = 0; i < list.commands.size(); ++i) {
            const DamageBox& b = inView_[i];
            bool painted = false;
            for (size_t r = 0; r < boxes.size(); ++r) {
                if (bases[r] && i == bases[r]->split) firstItem[r] = items_.size();
                painted = painted || ((!bases[r] || i >= bases[r]->split) && boxes[r].intersects(b));
            }
            if (painted)
                addItem(items_, list.commands[i], b, replaced(list, i));
            else if (const DrawCommand& c = list.commands[i]; c.kind == DrawCommand::Sprite)
                // Still on screen though not painted again: not a picture to let go of.
                svg_->keep(c.sprite.image, rasterWidth(c.sprite), rasterHeight(c.sprite));
        }
        std::vector<PaintRegion> regions;
        for (size_t r = 0; r < boxes.size(); ++r) {
            if (bases[r] && bases[r]->split >= list.commands.size()) firstItem[r] = items_.size();
            regions.push_back({boxes[r], bases[r] ? &bases[r]->buffer : nullptr, firstItem[r]});
        }
        painter_->paint(pic, items_, regions, background, list.idle);
        dirty_.insert(dirty_.end(), boxes.begin(), boxes.end());
    }

    // A backdrop for a region of a frame where only idle animations moved: what lies below the
    // lowest of them, painted once into pixels of its own. Null when none is worth keeping, or
    // when a picture in it is only a stand-in for now.
    Backdrops::Layer* makeBackdrop(const RenderList& list, const std::vector<bool>& moved,
                                   const DamageBox& region, const DamageBox& view, bool covered,
                                   const PaintItem& bg, std::uint32_t background) {
        Backdrops::Layer* layer = backdrops_.make(region, moved, list.commands, inView_, view, frames_);
        if (!layer) return nullptr;
        std::vector<PaintItem> below;
        if (!covered) below.push_back(bg);
        bool standIn = false;
        for (size_t i = 0; i < layer->split; ++i)
            if (inView_[i].intersects(layer->box))
                standIn = addItem(below, list.commands[i], inView_[i], replaced(list, i)) || standIn;
        if (standIn) {
            backdrops_.drop(layer);
            return nullptr;
        }
        painter_->paint(layer->buffer, below, std::vector<PaintRegion>{{layer->box}}, background, true);
        return layer;
    }

    static void setColour(PaintItem& it, const Color& c) {
        SDL_Color k = sdlColor(c);
        it.r = k.r, it.g = k.g, it.b = k.b, it.a = k.a;
    }

    // One command as the painter's item, its pictures found; `bounds` clipped to the view.
    // The picture a command showed in the last frame, when the sprite at its place changed:
    // a station put another picture on the same object.
    const SvgCache::Name* replaced(const RenderList& list, size_t i) {
        if (i >= last_.commands.size()) return nullptr;
        const DrawCommand &was = last_.commands[i], &now = list.commands[i];
        if (was.kind != DrawCommand::Sprite || now.kind != DrawCommand::Sprite ||
            was.sprite.image == now.sprite.image)
            return nullptr;
        for (int k = 0; k < 4; ++k)
            if (!(was.sprite.corners[k] == now.sprite.corners[k])) return nullptr;
        replaced_ = {was.sprite.image, rasterWidth(was.sprite), rasterHeight(was.sprite)};
        return &replaced_;
    }

    // True when a picture stands in for the one asked for.
    bool addItem(std::vector<PaintItem>& items, const DrawCommand& cmd, const DamageBox& bounds,
                 const SvgCache::Name* replacing = nullptr) {
        PaintItem it;
        it.bounds = bounds;
        bool standIn = false;
        switch (cmd.kind) {
            case DrawCommand::Sprite: {
                const DrawSprite& s = cmd.sprite;
                const SvgCache::Raster* r = svg_->get(s.image, rasterWidth(s), rasterHeight(s), replacing);
                standIn = svg_->standingIn() || !r;
                if (svg_->standingIn()) standInBoxes_.push_back(bounds);
                if (!r || r->pixels.argb.empty()) return standIn;
                it.px = r->pixels.argb.data();
                it.w = r->w, it.h = r->h, it.pitch = r->w;
                it.opaque = r->opaque;
                it.runs = &r->pixels.runs;
                std::copy(std::begin(s.corners), std::end(s.corners), it.corners);
                it.u0 = s.u0, it.u1 = s.u1, it.v0 = s.v0, it.v1 = s.v1;
                setColour(it, s.color);
                break;
            }
            case DrawCommand::Rect:
                it.kind = cmd.rect.filled ? PaintItem::Fill : PaintItem::Outline;
                it.rect = cmd.rect.rect;
                setColour(it, cmd.rect.color);
                break;
            case DrawCommand::Line: {
                // A line is a run of one-pixel squares.
                it.kind = PaintItem::Fill;
                setColour(it, cmd.line.color);
                Vec2 a = cmd.line.a, d = {cmd.line.b.x - a.x, cmd.line.b.y - a.y};
                // Beyond any window's diagonal the rest of the line is off screen.
                int n =
                    std::clamp(math::toPixel(std::ceil(std::max(std::abs(d.x), std::abs(d.y)))), 1, 1 << 15);
                for (int k = 0; k <= n; ++k) {
                    float t = float(k) / float(n);
                    it.rect = {std::floor(a.x + d.x * t), std::floor(a.y + d.y * t), 1, 1};
                    items.push_back(it);
                }
                return false;
            }
            case DrawCommand::Text: {
                SDL_FRect dst;
                SDL_Surface* s = text_->pixels(cmd.text, dst);
                if (!s) return false;
                it.px = static_cast<const std::uint32_t*>(s->pixels);
                it.w = s->w, it.h = s->h, it.pitch = s->pitch / 4;
                it.corners[0] = {dst.x, dst.y}, it.corners[1] = {dst.x + dst.w, dst.y};
                it.corners[2] = {dst.x + dst.w, dst.y + dst.h}, it.corners[3] = {dst.x, dst.y + dst.h};
                it.a = to8(cmd.text.color.a);
                break;
            }
        }
        items.push_back(it);
        return standIn;
    }

    // Waits for the picture being sent, if it is sent from a thread of its own.
    void settle() const {
        if (!presenter_) return;
        if (std::string e = presenter_->settle(); !e.empty()) warnPresent(e);
    }
    void warnPresent(const std::string& error) const {
        if (std::exchange(warnedPresent_, true)) return;
        Log::error("cannot show the picture: " + error);
    }

    // Only the painted regions go to the window, unless all of it changed.
    void presentPainted() {
        settle();
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        bool all = std::exchange(presentAll_, false);
        std::vector<SDL_Rect> rects;
        for (const DamageBox& b : dirty_) {
            DamageBox c = b.clip({0, 0, s ? s->w : 0, s ? s->h : 0});
            if (!c.empty()) rects.push_back({c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0});
        }
        dirty_.clear();
        if (all) rects.clear();
        if (presenter_) return presenter_->send(std::move(rects));
        int r = rects.empty() ? SDL_UpdateWindowSurface(window_)
                              : SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
        if (r != 0) warnPresent(SDL_GetError());
    }

    // An upright sprite asked for at its drawn size is drawn at its picture's size, on whole
    // pixels: pictures are made a few pixels larger (sizes rounded up to a multiple of 4), and a
    // picture squeezed by a pixel or two drops a column here and there, is copied sample by
    // sample instead of row by row, and is painted again for every sub-pixel step of a floating
    // sprite although the pixels come out the same.
    static void fitToPicture(DrawSprite& s) {
        Vec2* c = s.corners;
        auto same = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
        if (!same(c[0].y, c[1].y) || !same(c[3].y, c[2].y) || !same(c[0].x, c[3].x) || !same(c[1].x, c[2].x))
            return;
        if (std::abs(s.u1 - s.u0) != 1 || std::abs(s.v1 - s.v0) != 1) return;
        const float dw = std::abs(c[1].x - c[0].x), dh = std::abs(c[3].y - c[0].y);
        if (dw < 8 || dh < 8) return;  // a sprite growing from nothing must not start at 4 pixels
        int w = rasterWidth(s), h = rasterHeight(s);
        if (std::abs(float(w) - dw) > 1 || std::abs(float(h) - dh) > 1) return;
        SvgCache::quantise(w, h);
        // Past the largest picture size the picture is smaller than the sprite: drawn as asked.
        if (std::abs(float(w) - dw) > 4.5f || std::abs(float(h) - dh) > 4.5f) return;
        const float cx = (c[0].x + c[1].x) * 0.5f, cy = (c[0].y + c[3].y) * 0.5f;
        const float left = std::round(cx - float(w) * 0.5f), top = std::round(cy - float(h) * 0.5f);
        for (int i = 0; i < 4; ++i) {
            c[i].x = c[i].x < cx ? left : left + float(w);
            c[i].y = c[i].y < cy ? top : top + float(h);
        }
    }

    static int rasterWidth(const DrawSprite& s) {
        if (s.rasterW > 0 && s.rasterH > 0) return s.rasterW;
        return math::toPixel(
            std::ceil(std::hypot(s.corners[1].x - s.corners[0].x, s.corners[1].y - s.corners[0].y)));
    }
    static int rasterHeight(const DrawSprite& s) {
        if (s.rasterW > 0 && s.rasterH > 0) return s.rasterH;
        return math::toPixel(
            std::ceil(std::hypot(s.corners[3].x - s.corners[0].x, s.corners[3].y - s.corners[0].y)));
    }

    // A window keeps its picture in a texture and redraws only what changed; headless frames
    // are drawn whole, straight into their surface.
    bool retained() const { return (!headless_ || retainHeadless_) && canRetain_; }

    SDL_Rect viewRect(const RenderList& list) const {
        auto [ow, oh] = outputSize();
        SDL_Rect view{0, 0, ow, oh};
        if (list.view.w > 0 && list.view.h > 0) {
            int x0 = int(std::lround(list.view.x)), y0 = int(std::lround(list.view.y));
            int x1 = int(std::lround(list.view.x + list.view.w)),
                y1 = int(std::lround(list.view.y + list.view.h));
            view = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        }
        return view;
    }

    // The whole frame: the bars, the view's background, every command.
    void drawFrame(const RenderList& list) {
        SDL_Rect view = viewRect(list);
        auto [ow, oh] = outputSize();
        bool covered = backgroundCovers(list, view);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_Color c = sdlColor(list.clear);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        // The bars need their colour only where the view leaves room for them.
        if (!covered || view.x > 0 || view.y > 0 || view.w < ow || view.h < oh) SDL_RenderClear(renderer_);
        SDL_RenderSetClipRect(renderer_, &view);
        if (!covered) fillBackground(list, view);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        for (const DrawCommand& cmd : list.commands) draw(cmd);
    }

    void fillBackground(const RenderList& list, const SDL_Rect& r) {
        SDL_SetRenderDrawBlendMode(renderer_,
                                   list.background.a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_Color c = sdlColor(list.background);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer_, &r);
    }

    // Whether the first thing drawn is an opaque picture over the whole view (a kitchen wall):
    // then the view's own colour would be painted only to be painted over.
    bool backgroundCovers(const RenderList& list, const SDL_Rect& view,
                          const SvgCache::Name* replacing = nullptr) {
        if (list.commands.empty() || list.commands.front().kind != DrawCommand::Sprite) return false;
        const DrawSprite& s = list.commands.front().sprite;
        if (s.color.a < 1.0f) return false;
        float x0 = s.corners[0].x, x1 = x0, y0 = s.corners[0].y, y1 = y0;
        for (const Vec2& p : s.corners) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        bool axisAligned = (s.corners[0].y == s.corners[1].y && s.corners[1].x == s.corners[2].x) ||
                           (s.corners[0].x == s.corners[1].x && s.corners[1].y == s.corners[2].y);
        if (!axisAligned || x0 > float(view.x) || y0 > float(view.y) || x1 < float(view.x + view.w) ||
            y1 < float(view.y + view.h))
            return false;
        const SvgCache::Raster* r = svg_->get(s.image, rasterWidth(s), rasterHeight(s), replacing);
        return r && r->opaque;
    }

    // One damaged box of the view, drawn again from the background up with the commands that
    // touch it; the clip keeps every pixel outside it as it was.
    void drawRegion(const RenderList& list, const std::vector<DamageBox>& boxes, const DamageBox& box) {
        SDL_Rect clip{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
        SDL_RenderSetClipRect(renderer_, &clip);
        if (!backgroundCovers(list, viewRect(list))) fillBackground(list, clip);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        for (size_t i = 0; i < list.commands.size(); ++i)
            if (boxes[i].intersects(box)) draw(list.commands[i]);
    }

    void draw(const DrawCommand& cmd) {
        SDL_Color c;
        switch (cmd.kind) {
            case DrawCommand::Sprite:
                drawSprite(cmd.sprite);
                break;
            case DrawCommand::Rect: {
                c = sdlColor(cmd.rect.color);
                SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
                SDL_FRect r{cmd.rect.rect.x, cmd.rect.rect.y, cmd.rect.rect.w, cmd.rect.rect.h};
                if (cmd.rect.filled)
                    SDL_RenderFillRectF(renderer_, &r);
                else
                    SDL_RenderDrawRectF(renderer_, &r);
                break;
            }
            case DrawCommand::Line:
                c = sdlColor(cmd.line.color);
                SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
                SDL_RenderDrawLineF(renderer_, cmd.line.a.x, cmd.line.a.y, cmd.line.b.x, cmd.line.b.y);
                break;
            case DrawCommand::Text:
                text_->draw(cmd.text);
                break;
        }
    }

    DamageBox box(const DrawCommand& cmd) {
        if (cmd.kind != DrawCommand::Text) return commandBox(cmd);
        PixelRect r = text_->bounds(cmd.text);
        if (r.w <= 0 || r.h <= 0) return {};
        DrawCommand asRect;
        asRect.kind = DrawCommand::Rect;
        asRect.rect.rect = r;
        return commandBox(asRect);
    }

    // The kept picture at the window's size; false (and whole frames from then on) when the
    // renderer cannot make one.
    bool ensureCanvas(int w, int h) {
        if (canvas_ && canvasW_ == w && canvasH_ == h) return true;
        if (canvas_) SDL_DestroyTexture(canvas_);
        canvas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!canvas_) {
            Log::debug(std::string("no retained canvas, drawing every frame whole: ") + SDL_GetError());
            canRetain_ = false;
            return false;
        }
        canvasStale_ = true;
        SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(canvas_, SDL_ScaleModeNearest);
        canvasW_ = w, canvasH_ = h;
        return true;
    }

    void renderRetained(const RenderList& list) {
        auto [ow, oh] = outputSize();
        FrameDamage damage = damageSince(list);
        if (damage.none() && !exposed_) return;
        exposed_ = false;
        changed_ = true;
        if (damage.full || (damage.none() && canvasStale_)) {
            // A whole frame goes straight to the window: copying it through the kept picture
            // would cost one more full-view pass. The picture is brought up to date when a frame
            // that changes only a part needs it.
            SDL_SetRenderTarget(renderer_, nullptr);
            drawFrame(list);
            canvasStale_ = true;
            return;
        }
        // The kept picture is made when a frame first changes only a part of the window, so a
        // scene where everything moves never holds one.
        if (!ensureCanvas(ow, oh)) {
            drawFrame(list);
            return;
        }
        SDL_SetRenderTarget(renderer_, canvas_);
        if (canvasStale_) {
            drawFrame(list);
            canvasStale_ = false;
        } else {
            for (const DamageBox& b : damage.boxes) drawRegion(list, lastBoxes_, b);
        }
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderCopy(renderer_, canvas_, nullptr, nullptr);
    }

    void drawSprite(const DrawSprite& s) {
        const SvgCache::Raster* r = svg_->get(s.image, rasterWidth(s), rasterHeight(s));
        if (!r || !r->texture) return;
        SDL_Color c = sdlColor(s.color);
        SDL_SetTextureBlendMode(r->texture,
                                r->opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        const float u[4] = {s.u0, s.u1, s.u1, s.u0};
        const float v[4] = {s.v0, s.v0, s.v1, s.v1};
        SDL_Vertex vert[4];
        for (int i = 0; i < 4; ++i) vert[i] = {{s.corners[i].x, s.corners[i].y}, c, {u[i], v[i]}};
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer_, r->texture, vert, 4, indices, 6);
    }

    bool headless_;
    bool retainHeadless_;
    bool fullscreen_;
    bool videoStarted_ = false;
    std::string startError_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SvgCache> svg_;
    std::unique_ptr<SdlText> text_;
    std::unique_ptr<SoftPainter> painter_;        // paints in memory where there is no GPU renderer
    std::unique_ptr<WindowPresenter> presenter_;  // sends the painted picture off this thread
    std::vector<PaintItem> items_;                // the painter's frame, reused
    std::vector<DamageBox> inView_;               // the frame's command boxes within the view
    Backdrops backdrops_;                         // what lies below idle animations
    long frames_ = 0;                             // painted, for the backdrops' ages
    std::vector<DamageBox> dirty_;                // painted since the last present
    SvgCache::Name replaced_;
    bool presentAll_ = false;
    bool warnedFormat_ = false;
    mutable bool warnedPresent_ = false;
    RenderList last_;
    std::vector<DamageBox> lastBoxes_;  // of last_'s commands
    SDL_Texture* canvas_ = nullptr;     // the retained picture of a window
    int canvasW_ = 0, canvasH_ = 0;
    int framedW_ = 0, framedH_ = 0;  // the window's size at the last frame
    bool canRetain_ = false;
    bool changed_ = false;  // the window has a new picture to present
    bool exposed_ = false;  // the window lost its picture and must be given it again
    bool haveLast_ = false;
    bool drewOnce_ = false;
    int firstFrameRasters_ = 0;
    long presents_ = 0;  // of the painted picture, for the trace
    bool newTextures_ = false;
    std::vector<DamageBox> standInBoxes_;  // painted with a stand-in since the worker's last pictures
    bool canvasStale_ = true;  // the kept picture lags the window: the last frame went straight there
    bool fresh_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
    std::vector<std::uint8_t> pixels_;
};
}  // namespace

std::unique_ptr<VideoBackend> makeVideoBackend(const BackendOptions& o) {
    return std::make_unique<SdlVideo>(o);
}
