// Checks of the SDL backend that need no display or sound card: the PNG files, headless
// drawing read back through savePng, the sprite cache, frame damage, and voice bookkeeping.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../../Backend.h"
#include "../../Log.h"
#include "../FrameDamage.h"
#include "../PngWriter.h"
#include "../SoftPainter.h"
#include "../SvgCache.h"

namespace fs = std::filesystem;

namespace {
fs::path gDir;

std::string writeFile(const std::string& name, const std::string& body) {
    fs::path p = gDir / name;
    std::ofstream(p, std::ios::binary) << body;
    return p.string();
}

// Reads back a PNG file with libpng, as any image viewer would.
struct Image {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* at(int x, int y) const {
        return &rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
    }
};
bool decodePng(const std::vector<std::uint8_t>& d, Image& img) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (d.empty() || !png_image_begin_read_from_memory(&image, d.data(), d.size())) return false;
    image.format = PNG_FORMAT_RGBA;
    img.w = int(image.width);
    img.h = int(image.height);
    img.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    bool ok = png_image_finish_read(&image, nullptr, img.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

bool readPng(const std::string& path, Image& img) {
    std::ifstream f(path, std::ios::binary);
    std::vector<std::uint8_t> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return decodePng(d, img);
}

bool near(const std::uint8_t* px, int r, int g, int b, int tol = 6) {
    return std::abs(px[0] - r) <= tol && std::abs(px[1] - g) <= tol && std::abs(px[2] - b) <= tol;
}

int countWarnings(const std::string& needle) {
    int n = 0;
    for (const auto& l : Log::lines())
        if (l.rfind("warning:", 0) == 0 && l.find(needle) != std::string::npos) ++n;
    return n;
}

bool waitFor(const std::function<bool()>& cond, int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

DrawCommand sprite(const std::string& path, float x0, float y0, float x1, float y1) {
    DrawCommand c;
    c.kind = DrawCommand::Sprite;
    c.sprite.image = path;
    c.sprite.corners[0] = {x0, y0};
    c.sprite.corners[1] = {x1, y0};
    c.sprite.corners[2] = {x1, y1};
    c.sprite.corners[3] = {x0, y1};
    c.sprite.rasterW = int(x1 - x0);
    c.sprite.rasterH = int(y1 - y0);
    return c;
}

// Left half red, right half blue, in a 40 x 20 document.
const char* kHalves =
    "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20' viewBox='0 0 40 20'>"
    "<rect width='20' height='20' fill='#ff0000'/><rect x='20' width='20' height='20' fill='#0000ff'/></svg>";

}  // namespace

// Each test gets a scratch directory and a fresh log, since some count warnings.
class SdlBackend : public ::testing::Test {
protected:
    void SetUp() override {
        gDir = fs::temp_directory_path() / ("cookaboo-sdl-" + std::to_string(::getpid()));
        fs::create_directories(gDir);
        Log::clear();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(gDir, ec);
    }
};

TEST_F(SdlBackend, PngRoundTripAndCompression) {
    // A stride wider than the row, an odd size, and one wider than any screen.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{203, 101}, std::pair{16384, 2}}) {
        int stride = w * 4 + 12;
        std::vector<std::uint8_t> px(std::size_t(stride) * std::size_t(h));
        for (std::size_t i = 0; i < px.size(); ++i) px[i] = std::uint8_t(i * 7 + i / 251);
        Image img;
        EXPECT_TRUE(decodePng(png::encodeRgba(px.data(), w, h, stride), img));
        EXPECT_TRUE(img.w == w && img.h == h);
        bool same = img.rgba.size() == std::size_t(w) * std::size_t(h) * 4;
        for (int y = 0; same && y < h; ++y)
            same = std::memcmp(&img.rgba[std::size_t(y) * std::size_t(w) * 4],
                               &px[std::size_t(y) * std::size_t(stride)], std::size_t(w) * 4) == 0;
        EXPECT_TRUE(same);
    }
    // A window's picture of flat colours takes a small part of its raw size.
    std::vector<std::uint8_t> flat(std::size_t(1440) * 960 * 4);
    for (std::size_t i = 0; i < flat.size(); i += 4) {
        bool left = (i / 4) % 1440 < 700;
        flat[i] = left ? 250 : 40, flat[i + 1] = 200, flat[i + 2] = left ? 120 : 90, flat[i + 3] = 255;
    }
    EXPECT_LT(png::encodeRgba(flat.data(), 1440, 960, 1440 * 4).size(), flat.size() / 50);
    std::uint8_t one[4] = {1, 2, 3, 4};
    EXPECT_TRUE(png::encodeRgba(one, 0, 1, 4).empty());
    EXPECT_TRUE(!png::writeRgba((gDir / "no-such-dir" / "x.png").string(), one, 1, 1, 4));
}

TEST_F(SdlBackend, HeadlessDrawingReadsBackThroughSavePng) {
    BackendOptions o;
    o.headless = true;
    o.width = 96;
    o.height = 64;
    auto video = makeVideoBackend(o);
    EXPECT_TRUE(video->width() == 96 && video->height() == 64);
    EXPECT_TRUE(!video->savePng((gDir / "early.png").string()));  // nothing rendered yet

    std::string halves = writeFile("halves.svg", kHalves);
    std::string broken = writeFile("broken.svg", "<svg this is not xml");
    RenderList l;
    l.clear = {0, 0, 0, 1};
    l.background = {1, 1, 1, 1};
    l.view = {8, 4, 80, 56};
    // Drawn at 32 x 8: the 2:1 document is stretched, so both halves still show.
    l.commands.push_back(sprite(halves, 10, 6, 42, 14));
    // Cropped to the left half of the image: only red.
    auto crop = sprite(halves, 50, 6, 66, 14);
    crop.sprite.u1 = 0.5f;
    l.commands.push_back(crop);
    // Half transparent blue over white.
    auto faded = sprite(halves, 50, 20, 82, 28);
    faded.sprite.u0 = 0.75f;
    faded.sprite.color = {1, 1, 1, 0.5f};
    l.commands.push_back(faded);
    // Mirrored by its corners: blue on the left.
    auto mirrored = sprite(halves, 10, 20, 42, 28);
    std::swap(mirrored.sprite.corners[0], mirrored.sprite.corners[1]);
    std::swap(mirrored.sprite.corners[2], mirrored.sprite.corners[3]);
    l.commands.push_back(mirrored);
    l.commands.push_back(sprite(broken, 10, 34, 42, 58));
    // A green rect reaching past the view's right and bottom edges.
    DrawCommand r;
    r.kind = DrawCommand::Rect;
    r.rect.rect = {60, 40, 100, 100};
    r.rect.color = {0, 1, 0, 1};
    l.commands.push_back(r);

    video->render(l);
    std::string shot = (gDir / "shot.png").string();
    EXPECT_TRUE(video->savePng(shot));
    video->present();
    Image img;
    EXPECT_TRUE(readPng(shot, img));
    ASSERT_TRUE(img.w == 96 && img.h == 64);
    EXPECT_TRUE(near(img.at(2, 2), 0, 0, 0));          // outside the view: clear colour
    EXPECT_TRUE(near(img.at(90, 62), 0, 0, 0));        // the rect is clipped to the view
    EXPECT_TRUE(near(img.at(87, 59), 0, 255, 0));      // ... and drawn inside it
    EXPECT_TRUE(near(img.at(45, 2), 0, 0, 0));         // above the view
    EXPECT_TRUE(near(img.at(45, 10), 255, 255, 255));  // background between sprites
    EXPECT_TRUE(near(img.at(14, 10), 255, 0, 0));
    EXPECT_TRUE(near(img.at(38, 10), 0, 0, 255));
    EXPECT_TRUE(near(img.at(54, 10), 255, 0, 0));
    EXPECT_TRUE(near(img.at(62, 10), 255, 0, 0));
    EXPECT_TRUE(near(img.at(66, 24), 128, 128, 255, 10));
    EXPECT_TRUE(near(img.at(14, 24), 0, 0, 255));
    EXPECT_TRUE(near(img.at(38, 24), 255, 0, 0));
    const std::uint8_t* ph = img.at(26, 46);  // placeholder: a grey, neither white nor magenta
    EXPECT_TRUE(std::abs(ph[0] - ph[1]) < 8 && std::abs(ph[1] - ph[2]) < 8 && ph[0] > 120 && ph[0] < 235);

    // A screenshot asked for after present still shows the frame.
    EXPECT_TRUE(video->savePng(shot));
    Image again;
    EXPECT_TRUE(readPng(shot, again) && again.rgba == img.rgba);

    // A broken file is reported once, not every frame nor at every size.
    l.commands.push_back(sprite(broken, 50, 34, 60, 44));
    video->render(l);
    EXPECT_TRUE(countWarnings("broken.svg") == 1);
}

// A picture that keeps what lies below its idle animations paints each frame from those kept
// pixels: it must show exactly what a whole frame painted from scratch shows, while the
// animation moves, while what lies above it moves, and after something under it changed.
TEST_F(SdlBackend, KeptBackdropsPaintWhatAWholeFramePaints) {
    std::string halves = writeFile("halves.svg", kHalves);
    std::string disc = writeFile(
        "disc.svg",
        "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'><circle cx='10' cy='10' r='9' "
        "fill='#30c060' stroke='#204020' stroke-width='2' opacity='0.8'/></svg>");
    BackendOptions o;
    o.headless = true;
    o.width = 160;
    o.height = 120;
    BackendOptions kept = o;
    kept.retained = true;
    auto whole = makeVideoBackend(o), painted = makeVideoBackend(kept);

    auto frame = [&](int f) {
        RenderList l;
        l.view = {0, 0, 160, 120};
        l.idle = f > 0;
        l.commands.push_back(sprite(halves, 0, 0, 160, 120));  // the wall
        auto shelf = sprite(disc, 20, 30, 110, 100);           // under the animation
        if (f >= 7 && f < 10) shelf.sprite.color = {1, 0.5f, 0.5f, 1};
        if (f == 12) shelf = sprite(disc, 24, 30, 114, 100);
        l.commands.push_back(shelf);
        // The idle animation: wiggling and bobbing, turned a little.
        float a = 0.15f * std::sin(float(f)), cx = 60 + 4 * std::sin(0.7f * float(f)), cy = 60;
        auto wiggle = sprite(disc, 0, 0, 1, 1);
        const Vec2 corner[4] = {{-18, -18}, {18, -18}, {18, 18}, {-18, 18}};
        for (int k = 0; k < 4; ++k)
            wiggle.sprite.corners[k] = {cx + corner[k].x * std::cos(a) - corner[k].y * std::sin(a),
                                        cy + corner[k].x * std::sin(a) + corner[k].y * std::cos(a)};
        wiggle.sprite.rasterW = wiggle.sprite.rasterH = 36;
        l.commands.push_back(wiggle);
        // Above it: a half-clear veil that moves only now and then.
        auto veil = sprite(halves, 50, 50, 90, 70);
        veil.sprite.color = {1, 1, 1, 0.5f};
        if (f >= 4) veil = sprite(halves, 52, 48, 92, 68), veil.sprite.color = {1, 1, 1, 0.5f};
        l.commands.push_back(veil);
        return l;
    };
    for (int f = 0; f < 16; ++f) {
        RenderList l = frame(f);
        whole->render(l);
        painted->render(l);
        std::string a = (gDir / "whole.png").string(), b = (gDir / "painted.png").string();
        ASSERT_TRUE(whole->savePng(a) && painted->savePng(b));
        Image wi, pi;
        ASSERT_TRUE(readPng(a, wi) && readPng(b, pi));
        EXPECT_TRUE(wi.rgba == pi.rgba) << "frame " << f;
    }
}

// Pictures are made at sizes rounded up to a multiple of 4. An upright sprite asked for at its
// own size is drawn at its picture's size on whole pixels, so no column of the picture is
// dropped and a sprite that floats by a fraction of a pixel paints the same pixels; a sprite
// drawn smaller than its picture (a pulse) keeps its size.
TEST_F(SdlBackend, SpritesAskedForAtTheirSizeShowEveryColumnOfTheirPicture) {
    std::string stripes = "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='8'>";
    for (int x = 0; x < 40; x += 2)
        stripes += "<rect x='" + std::to_string(x) + "' width='1' height='8' fill='#ff0000'/>";
    stripes += "<rect width='40' height='8' fill='#0000ff' opacity='0'/></svg>";
    std::string file = writeFile("stripes.svg", stripes);
    BackendOptions o;
    o.headless = true;
    o.width = 96;
    o.height = 32;
    auto video = makeVideoBackend(o);
    auto shot = [&](float x0, float width) {
        RenderList l;
        l.view = {0, 0, 96, 32};
        l.background = {1, 1, 1, 1};
        DrawCommand c = sprite(file, x0, 10, x0 + width, 18);
        c.sprite.rasterW = 38;  // asked for at 38 x 8: made 40 x 8
        l.commands.push_back(c);
        video->render(l);
        std::string path = (gDir / "stripes.png").string();
        Image img;
        EXPECT_TRUE(video->savePng(path) && readPng(path, img));
        std::string row;
        for (int x = 0; x < 96; ++x) row += near(img.at(x, 14), 255, 0, 0, 40) ? 'r' : '.';
        return row;
    };
    const std::string drawn = shot(10.3f, 38);
    std::string every;  // all twenty red columns, one apart, from x = 9
    for (int x = 0; x < 96; ++x) every += x >= 9 && x < 49 && (x - 9) % 2 == 0 ? 'r' : '.';
    EXPECT_EQ(drawn, every);
    EXPECT_EQ(shot(10.45f, 38), drawn);  // a fraction of a pixel further: the same pixels
    // Drawn at 30 of its 40 pixels, it is squeezed to 30, some columns falling out.
    const std::string squeezed = shot(10, 30);
    EXPECT_EQ(squeezed.find_first_of('r'), 10u);
    EXPECT_LT(squeezed.find_last_of('r'), 40u);

    // Wider than the largest picture (4096): stretched over all it was asked to cover.
    std::string red = writeFile("red.svg",
                                "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><rect "
                                "width='8' height='8' fill='#ff0000'/></svg>");
    o.width = 4400;
    o.height = 16;
    auto wide = makeVideoBackend(o);
    RenderList l;
    l.view = {0, 0, 4400, 16};
    l.background = {1, 1, 1, 1};
    l.commands.push_back(sprite(red, 10, 2, 4310, 14));
    wide->render(l);
    std::string path = (gDir / "wide.png").string();
    Image img;
    ASSERT_TRUE(wide->savePng(path) && readPng(path, img));
    EXPECT_TRUE(near(img.at(12, 8), 255, 0, 0) && near(img.at(4306, 8), 255, 0, 0));
}

TEST_F(SdlBackend, TextSitsOnItsAnchor) {
    BackendOptions o;
    o.headless = true;
    o.width = 200;
    o.height = 60;
    auto video = makeVideoBackend(o);
    struct Case {
        TextAlign align;
        float x;
    };
    for (Case c : {Case{TextAlign::Left, 20}, Case{TextAlign::Center, 100}, Case{TextAlign::Right, 180}}) {
        RenderList l;
        l.view = {0, 0, 200, 60};
        DrawCommand t;
        t.kind = DrawCommand::Text;
        t.text.text = "Mmm";
        t.text.x = c.x;
        t.text.y = 30;
        t.text.pixelHeight = 25;  // not a multiple of the 2 px step
        t.text.color = {0, 0, 0, 1};
        t.text.align = c.align;
        l.commands.push_back(t);
        video->render(l);
        std::string shot = (gDir / "text.png").string();
        Image img;
        EXPECT_TRUE(video->savePng(shot) && readPng(shot, img));
        int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x)
                if (img.at(x, y)[0] < 128) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        EXPECT_TRUE(maxX > minX && maxX - minX < 100);
        switch (c.align) {
            case TextAlign::Left:
                EXPECT_TRUE(minX >= 20 && minX < 26) << minX;
                break;
            case TextAlign::Right:
                EXPECT_TRUE(maxX <= 180 && maxX > 174) << maxX;
                break;
            case TextAlign::Center:
                EXPECT_LE(std::abs((minX + maxX) / 2 - 100), 2);
                break;
        }
        EXPECT_TRUE(minY > 10 && maxY < 50 && minY < 30 && maxY > 30);  // "Mmm" sits on the middle line
    }
}

TEST_F(SdlBackend, SvgCacheQuantisesPrefetchesAndEvicts) {
    struct Q {
        int w, h, qw, qh;
    };
    for (Q q :
         {Q{1, 1, 4, 4}, Q{4, 5, 4, 8}, Q{0, -7, 4, 4}, Q{4095, 9000, 4096, 4096}, Q{101, 64, 104, 64}}) {
        int w = q.w, h = q.h;
        SvgCache::quantise(w, h);
        EXPECT_TRUE(w == q.qw && h == q.qh);
    }

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::string halves = writeFile("cache.svg", kHalves);
    {
        // Room for three 64 x 64 textures.
        SvgCache cache(renderer, 3 * 64 * 64 * 4);
        cache.prefetch({{halves, {64, 64}}, {halves, {64, 56}}, {halves, {56, 64}}});
        EXPECT_TRUE(waitFor([&] { return cache.prefetchDone(); }, 5000));
        cache.collectPrefetched();
        EXPECT_TRUE(cache.entries() == 3);
        EXPECT_TRUE(cache.get(halves, 64, 64) && cache.get(halves, 63, 53) && cache.get(halves, 56, 64));
        EXPECT_TRUE(cache.rasterCount() == 0);  // all came from the worker
        cache.beginFrame();
        cache.beginFrame();         // two frames later: nothing of these is being drawn
        cache.get(halves, 64, 64);  // most recently used from here on
        // Made ahead for the scene on now: kept beyond the budget until the next scene's set.
        cache.get(halves, 32, 64);
        EXPECT_TRUE(cache.entries() == 4 && cache.rasterCount() == 1);
        cache.prefetch({}, true);
        cache.get(halves, 40, 64);  // evicts the least recently used, 64 x 56
        EXPECT_TRUE(cache.entries() == 4 && cache.bytes() <= 3 * 64 * 64 * 4);
        cache.get(halves, 64, 64);
        EXPECT_TRUE(cache.rasterCount() == 2);
        cache.get(halves, 64, 56);
        EXPECT_TRUE(cache.rasterCount() == 3);
        // What one frame draws stays, even beyond the budget: no re-rasterising within a frame.
        cache.beginFrame();
        cache.beginFrame();
        for (int w : {60, 52, 48, 44}) cache.get(halves, w, 64);
        EXPECT_TRUE(cache.entries() == 4);
        for (int w : {60, 52, 48, 44}) cache.get(halves, w, 64);
        EXPECT_TRUE(cache.rasterCount() == 7);
        // A picture as small as the fader's square stays, drawn or not: remaking it would cost
        // a frame more than keeping it.
        cache.get(halves, 16, 16);
        cache.beginFrame();
        cache.beginFrame();
        for (int w : {64, 60, 56, 52}) cache.get(halves, w, 56);
        cache.get(halves, 16, 16);
        EXPECT_TRUE(cache.rasterCount() == 12);
    }
    {
        // A window's miss of a new size of a known sprite: the nearest size stands in at once
        // and the worker makes the new one.
        SvgCache cache(renderer);
        cache.setAsyncMisses(true);
        const SvgCache::Raster* small = cache.get(halves, 64, 64);
        EXPECT_TRUE(cache.rasterCount() == 1);
        EXPECT_TRUE(cache.get(halves, 96, 96) == small && cache.rasterCount() == 1);
        cache.waitIdle();
        EXPECT_TRUE(cache.collectPrefetched());
        const SvgCache::Raster* big = cache.get(halves, 96, 96);
        EXPECT_TRUE(big && big != small && cache.rasterCount() == 1 && cache.entries() == 2);
        // A picture asked of the worker ahead and not made yet is not made twice: it shows
        // when the worker has it.
        std::string queued = writeFile("queued.svg", kHalves);
        std::vector<std::pair<std::string, std::pair<int, int>>> queue;
        for (int i = 1; i <= 40; ++i) queue.push_back({i == 40 ? queued : halves, {200 + i * 4, 200}});
        cache.prefetch(queue);
        const SvgCache::Raster* early = cache.get(queued, 360, 200);
        EXPECT_TRUE((!early && cache.standingIn()) || (early && early->w == 360));
        cache.waitIdle();
        cache.collectPrefetched();
        const SvgCache::Raster* late = cache.get(queued, 360, 200);
        EXPECT_TRUE(late && late->w == 360 && !cache.standingIn() && cache.rasterCount() == 1);
        // A sprite never drawn before has no stand-in: it is drawn now, not left out.
        std::string other = writeFile("other.svg", kHalves);
        EXPECT_TRUE(cache.get(other, 32, 32) && cache.rasterCount() == 2);
        // A picture put where another was (a background chosen): the old one shows until the
        // worker has made the new one, and nothing is rasterised on the drawing thread.
        std::string chosen = writeFile("chosen.svg", kHalves);
        SvgCache::Name was{halves, 64, 64};
        const SvgCache::Raster* old = cache.get(halves, 64, 64);
        EXPECT_TRUE(cache.get(chosen, 48, 48, &was) == old);
        const SvgCache::Raster* next =
            cache.get(chosen, 48, 48);  // the old, or the new if the worker is done
        EXPECT_TRUE((next == old || next->w == 48) && cache.rasterCount() == 2);
        cache.waitIdle();
        cache.collectPrefetched();
        const SvgCache::Raster* made = cache.get(chosen, 48, 48);
        EXPECT_TRUE(made && made != old && made->w == 48 && cache.rasterCount() == 2);
        // After the first frame nothing is made on the drawing thread: a picture nobody asked
        // for shows nothing until the worker has made it.
        cache.setWorkerOnly(true);
        std::string unasked = writeFile("unasked.svg", kHalves);
        EXPECT_TRUE(!cache.get(unasked, 40, 40) && cache.standingIn());
        cache.get(unasked, 40, 40);  // still being made, or made: asked of the worker once
        EXPECT_TRUE(cache.lateCount() == 1);
        cache.waitIdle();
        cache.collectPrefetched();
        const SvgCache::Raster* shown = cache.get(unasked, 40, 40);
        EXPECT_TRUE(shown && shown->w == 40 && !cache.standingIn() && cache.rasterCount() == 2);
    }
    {
        // A sprite a station grows a few pixels a frame: a size a little larger is asked for,
        // which serves the next frames too, and such sizes are let go past the budget like any
        // picture drawn once, not kept with the scene's.
        SvgCache cache(renderer, 0);
        cache.setAsyncMisses(true);
        cache.get(halves, 64, 64);
        int asked = 0;
        for (int w = 68; w <= 160; w += 4) {
            cache.beginFrame();
            cache.get(halves, w, w);
            asked += cache.standingIn();
            cache.waitIdle();
            cache.collectPrefetched();
        }
        EXPECT_TRUE(asked <= 5 && cache.rasterCount() == 1);
        const SvgCache::Raster* last = cache.get(halves, 160, 160);
        EXPECT_TRUE(last && last->w >= 160 && last->w <= 200 && !cache.standingIn());
        EXPECT_TRUE(cache.entries() <= 3);
    }
    {
        // A pop-up opening over its half-size picture asks for its full size, no more.
        SvgCache cache(renderer, 0);
        cache.setAsyncMisses(true);
        cache.get(halves, 100, 60);
        EXPECT_TRUE(cache.get(halves, 200, 120) && cache.standingIn());
        cache.waitIdle();
        cache.collectPrefetched();
        const SvgCache::Raster* full = cache.get(halves, 200, 120);
        EXPECT_TRUE(full && full->w == 200 && full->h == 120 && !cache.standingIn());
    }
    {
        // A picture still on screen, though not painted again, is not let go past the budget.
        SvgCache cache(nullptr, 64 * 64 * 4);
        const SvgCache::Raster* kept = cache.get(halves, 64, 64);
        for (int w : {60, 56, 52}) {
            cache.beginFrame();
            cache.beginFrame();
            cache.keep(halves, 64, 64);
            cache.get(halves, w, 64);
        }
        EXPECT_TRUE(cache.get(halves, 64, 64) == kept && cache.rasterCount() == 4);
    }
    {
        // Pictures of a scene gone by go as soon as the next scene's set is asked for, however
        // much budget is left: what the scene on now made ahead and what is on screen stay.
        SvgCache cache(nullptr, std::size_t(1) << 30);
        auto asked = [&](std::vector<std::pair<std::string, std::pair<int, int>>> set) {
            cache.prefetch(std::move(set), true);
            cache.waitIdle();
            cache.collectPrefetched();
            cache.beginFrame();
            cache.beginFrame();
        };
        asked({{halves, {128, 128}}, {halves, {96, 96}}, {halves, {88, 88}}});  // the first scene's
        asked({{halves, {80, 80}}});                                            // the second's
        EXPECT_TRUE(cache.entries() == 4);  // the first scene shows until the second's are made
        cache.get(halves, 80, 80);          // the second scene on screen, a picture of the first
        cache.keep(halves, 128, 128);       // still in it
        asked({{halves, {72, 72}}, {halves, {88, 88}}});  // the third's, with one the first had
        EXPECT_TRUE(cache.entries() == 4 && cache.rasterCount() == 0);
        for (int size : {128, 88, 80, 72}) cache.get(halves, size, size);
        EXPECT_TRUE(cache.rasterCount() == 0);
        cache.get(halves, 96, 96);  // gone: made again
        EXPECT_TRUE(cache.rasterCount() == 1);
    }
    {
        // A dimmer made on the worker is kept as its one pixel: the view's worth of pixels it
        // was made in is not held behind it.
        std::string dimmer = writeFile(
            "dimmer.svg",
            "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect width='4' height='4' "
            "fill='#000' fill-opacity='0.5'/></svg>");
        SvgCache cache(nullptr);
        cache.prefetch({{dimmer, {480, 320}}});
        cache.waitIdle();
        cache.collectPrefetched();
        const SvgCache::Raster* r = cache.get(dimmer, 480, 320);
        ASSERT_TRUE(r && r->pixels.runs.uniform && r->w == 480);
        EXPECT_TRUE(r->pixels.argb.size() == 1 && r->pixels.argb.capacity() == 1);
        EXPECT_TRUE(cache.rasterCount() == 0);
    }
    {
        // Destroyed with work still queued: joins the worker without waiting for all of it.
        SvgCache cache(renderer);
        std::vector<std::pair<std::string, std::pair<int, int>>> many;
        for (int i = 1; i <= 200; ++i) many.push_back({halves, {i * 8, i * 8}});
        cache.prefetch(many);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

TEST_F(SdlBackend, DiskCacheGivesTheSamePixelsAndIgnoresBadFiles) {
    std::string halves = writeFile("disk.svg", kHalves);
    fs::path dir = gDir / "raster";
    fs::create_directories(dir);
    SvgPixels fresh = rasteriseSvg(halves, 40, 24);
    SvgPixels stored = rasteriseSvg(halves, 40, 24, dir.string());
    ASSERT_TRUE(fresh.error.empty() && stored.argb == fresh.argb);
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir)) files.push_back(e.path());
    ASSERT_TRUE(files.size() == 1);  // one file, no partial file left behind
    SvgPixels again = rasteriseSvg(halves, 40, 24, dir.string());
    EXPECT_TRUE(again.argb == fresh.argb);

    // A truncated file is not trusted: the sprite is drawn again and the file made whole.
    fs::resize_file(files[0], 100);
    EXPECT_TRUE(rasteriseSvg(halves, 40, 24, dir.string()).argb == fresh.argb);
    EXPECT_TRUE(fs::file_size(files[0]) == 40 * 24 * 4);

    // Other content is another file: an edited sprite never shows its old pixels.
    std::string edited =
        writeFile("disk.svg", std::string(kHalves).replace(std::string(kHalves).find("</svg>"), 6,
                                                           "<rect width='1' height='1'/></svg>"));
    rasteriseSvg(edited, 40, 24, dir.string());
    EXPECT_TRUE(std::distance(fs::directory_iterator(dir), fs::directory_iterator()) == 2);
}

TEST_F(SdlBackend, DiskCacheDropsItsLeastRecentlyUsedPicturesPastItsBudget) {
    std::string halves = writeFile("trim.svg", kHalves);
    fs::path dir = gDir / "trimmed";
    fs::create_directories(dir);
    auto total = [&dir] {
        std::uintmax_t n = 0;
        for (auto& e : fs::directory_iterator(dir)) n += e.file_size();
        return n;
    };
    auto has = [&](int w, int h) {
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find("-" + std::to_string(w) + "x" + std::to_string(h) + ".") !=
                std::string::npos)
                return true;
        return false;
    };
    // Runs at several window sizes, each a while after the one before, each trimming on the way out.
    const std::uintmax_t budget = 3 * 160 * 96 * 4;
    auto past = fs::file_time_type::clock::now() - std::chrono::hours(10);
    int run = 0;
    for (int w : {40, 80, 120, 160, 200}) {
        int h = w * 6 / 10;
        rasteriseSvg(halves, w, h, dir.string());
        rasteriseSvg(halves, w / 2, h / 2, dir.string());
        for (auto& e : fs::directory_iterator(dir))  // what this run wrote is now an hour older than the next
            if (fs::last_write_time(e.path()) > past + std::chrono::hours(run))
                fs::last_write_time(e.path(), past + std::chrono::hours(run));
        ++run;
        trimRasterCache(dir.string(), budget);
        EXPECT_LE(total(), budget) << "after the run at " << w;
        EXPECT_TRUE(has(w, h) && has(w / 2, h / 2)) << "the last run's pictures stay";
    }
    EXPECT_FALSE(has(40, 24));  // the oldest went first
    // A picture read again is young again, and outlives ones written after it.
    rasteriseSvg(halves, 80, 48, dir.string());
    EXPECT_TRUE(has(80, 48));
    EXPECT_TRUE(rasteriseSvg(halves, 60, 36, dir.string()).error.empty());
    trimRasterCache(dir.string(), 60 * 36 * 4 + 80 * 48 * 4);
    EXPECT_TRUE(has(60, 36) && has(80, 48));
    EXPECT_FALSE(has(200, 120));
}

namespace {
std::string wav(const std::string& name, int ms) {
    const int rate = 22050, n = rate * ms / 1000;
    std::string d = "RIFF";
    auto u32 = [&d](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) d.push_back(char(v >> (8 * i)));
    };
    auto u16 = [&d](std::uint16_t v) {
        d.push_back(char(v));
        d.push_back(char(v >> 8));
    };
    u32(36 + std::uint32_t(n) * 2);
    d += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    d += "data";
    u32(std::uint32_t(n) * 2);
    for (int i = 0; i < n; ++i) u16(std::uint16_t(std::int16_t(3000 * std::sin(i * 0.05))));
    return writeFile(name, d);
}
}  // namespace

TEST_F(SdlBackend, SilentAudioKeepsItsVoices) {
    auto audio = makeAudioBackend(true);
    std::string clip = wav("tick.wav", 20);
    int once = audio->play(clip, 1, false), loop = audio->play(clip, 0.5f, true);
    EXPECT_TRUE(once > 0 && loop > 0 && once != loop);
    EXPECT_TRUE(!audio->playing(once) && audio->playing(loop));
    audio->stop(loop);
    EXPECT_TRUE(!audio->playing(loop));
    std::string missing = (gDir / "gone.ogg").string();
    EXPECT_TRUE(audio->play(missing, 1, true) == 0 && audio->play(missing, 1, true) == 0);
    EXPECT_TRUE(countWarnings("gone.ogg") == 1);
}

TEST_F(SdlBackend, MixerVoicesOnTheDummyDriver) {
    // The dummy driver plays in real time without a sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto audio = makeAudioBackend(false);
    unsetenv("SDL_AUDIODRIVER");
    std::string shortClip = wav("short.wav", 30), longClip = wav("long.wav", 2000);
    int first = audio->play(shortClip, 1, false);
    if (first == 0) GTEST_SKIP() << "no dummy audio driver";
    EXPECT_TRUE(waitFor([&] { return !audio->playing(first); }, 3000));
    int second = audio->play(longClip, 1, true);  // takes the channel the first sound left
    EXPECT_TRUE(second > 0 && second != first);
    audio->stop(first);
    audio->setVolume(first, 0);
    EXPECT_TRUE(audio->playing(second));
    audio->stop(second);
    EXPECT_TRUE(!audio->playing(second));
    EXPECT_TRUE(audio->play((gDir / "gone.wav").string(), 1, false) == 0);
    audio->preload((gDir / "gone.wav").string());
    EXPECT_TRUE(countWarnings("gone.wav") == 1);
}

namespace {
constexpr std::uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// An 8 x 4 image, red on its left half and blue on its right, mapped onto the given corners.
PaintItem halvesOn(const std::vector<std::uint32_t>& px, Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    PaintItem it;
    it.px = px.data();
    it.w = 8, it.h = 4, it.pitch = 8;
    it.opaque = true;
    it.corners[0] = a, it.corners[1] = b, it.corners[2] = c, it.corners[3] = d;
    it.bounds = {0, 0, 64, 64};
    return it;
}

std::vector<std::uint32_t> halvesImage() {
    std::vector<std::uint32_t> px(32);
    for (int i = 0; i < 32; ++i) px[std::size_t(i)] = (i % 8) < 4 ? kRed : kBlue;
    return px;
}
}  // namespace

TEST(SoftPainter, TurnedTintedAndBandedPicturesMatch) {
    std::vector<std::uint32_t> image = halvesImage(), pic(64 * 64, 0);
    PixelBuffer t{pic.data(), 64, 64, 64};
    // Turned a quarter: the image's left-to-right runs down the screen.
    std::vector<PaintItem> items{halvesOn(image, {12, 0}, {12, 8}, {8, 8}, {8, 0})};
    paintBox(t, items, {0, 0, 64, 64}, kWhite);
    EXPECT_EQ(pic[1 * 64 + 9], kRed);
    EXPECT_EQ(pic[6 * 64 + 11], kBlue);
    EXPECT_EQ(pic[6 * 64 + 12], kWhite);  // just outside
    EXPECT_EQ(pic[9 * 64 + 9], kWhite);

    // Half-transparent white over blue, and a red outline: blended, and only the edge.
    items = {halvesOn(image, {0, 0}, {40, 0}, {40, 40}, {0, 40})};
    PaintItem veil = items[0];
    veil.corners[0] = {0, 0}, veil.corners[1] = {40, 0}, veil.corners[2] = {40, 40},
    veil.corners[3] = {0, 40};
    veil.u0 = 0.75f;  // only the blue
    veil.r = 255, veil.g = 255, veil.b = 0, veil.a = 128;
    items.push_back(veil);
    PaintItem frame;
    frame.kind = PaintItem::Outline;
    frame.rect = {44, 44, 10, 10};
    frame.r = 255, frame.g = 0, frame.b = 0;
    frame.bounds = {0, 0, 64, 64};
    items.push_back(frame);
    std::fill(pic.begin(), pic.end(), 0);
    paintBox(t, items, {0, 0, 64, 64}, kWhite);
    std::uint32_t mixed = pic[30 * 64 + 5];  // blue tinted yellow is black: half of it over red
    EXPECT_NEAR(int((mixed >> 16) & 0xFF), 128, 2);
    EXPECT_NEAR(int(mixed & 0xFF), 0, 2);
    EXPECT_EQ(pic[44 * 64 + 50], kRed);
    EXPECT_EQ(pic[48 * 64 + 48], kWhite);

    // Painted in bands by several threads, over two regions: the same pixels, and nothing
    // outside the regions is touched.
    std::vector<std::uint32_t> banded(64 * 64, 0x12345678);
    SoftPainter painter(4);
    std::vector<DamageBox> regions{{0, 0, 64, 30}, {0, 30, 64, 64}};
    painter.paint({banded.data(), 64, 64, 64}, items, regions, kWhite);
    EXPECT_TRUE(banded == pic);
    std::fill(banded.begin(), banded.end(), 0x12345678);
    painter.paint({banded.data(), 64, 64, 64}, items, std::vector<DamageBox>{{10, 10, 20, 20}}, kWhite);
    EXPECT_EQ(banded[5 * 64 + 5], 0x12345678u);
    EXPECT_EQ(banded[15 * 64 + 15], pic[15 * 64 + 15]);
}

namespace {
// A 48 x 40 ring: clear in the middle and around it, solid in a band of colours that change
// every few pixels (so a sample from the wrong pixel shows), half-clear at its rims.
// Flat, its colours change every 40 pixels instead, as a cartoon's flat paint does. Specks,
// only dots of two by two pixels far apart in the air, where a turned row passes over clear
// stretches several samples at a time.
enum class Ring { Striped, Flat, Specks };
std::vector<std::uint32_t> ringImage(int w, int h, Ring kind = Ring::Striped) {
    const bool specks = kind == Ring::Specks;
    const int stripe = kind == Ring::Flat ? 40 : 3;
    std::vector<std::uint32_t> px(std::size_t(w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double r = std::hypot((x + 0.5 - w / 2.0) / (w / 2.0), (y + 0.5 - h / 2.0) / (h / 2.0));
            std::uint32_t a = r < 0.45 || r > 0.95 ? 0 : r < 0.5 || r > 0.9 ? 120 : 255;
            if (specks) a = x % 37 / 2 == 2 && y % 31 / 2 == 3 ? 255 : 0;
            std::uint32_t c =
                std::uint32_t((x / stripe) * 40 % 256) << 16 | std::uint32_t((y / 3) * 60 % 256) << 8 | 0x40;
            if (a) px[std::size_t(y * w + x)] = a << 24 | c;
        }
    return px;
}

// What a turned picture should paint, pixel by pixel: each pixel centre mapped back into the
// picture through the inverse of its corners, the nearest sample tinted and laid over.
void paintByHand(std::vector<std::uint32_t>& pic, int pw, const PaintItem& it) {
    const double ex = it.corners[1].x - it.corners[0].x, ey = it.corners[1].y - it.corners[0].y;
    const double fx = it.corners[3].x - it.corners[0].x, fy = it.corners[3].y - it.corners[0].y;
    const double det = ex * fy - ey * fx;
    for (int y = it.bounds.y0; y < it.bounds.y1; ++y)
        for (int x = it.bounds.x0; x < it.bounds.x1; ++x) {
            double cx = x + 0.5 - it.corners[0].x, cy = y + 0.5 - it.corners[0].y;
            double a = (cx * fy - cy * fx) / det, b = (cy * ex - cx * ey) / det;
            if (a < 0 || a >= 1 || b < 0 || b >= 1) continue;
            int sx = std::clamp(int(std::floor((it.u0 + a * (it.u1 - it.u0)) * it.w)), 0, it.w - 1);
            int sy = std::clamp(int(std::floor((it.v0 + b * (it.v1 - it.v0)) * it.h)), 0, it.h - 1);
            std::uint32_t s = it.px[sy * it.pitch + sx];
            auto ch = [](std::uint32_t v, int shift) { return double((v >> shift) & 0xFF); };
            const double sa = std::round(ch(s, 24) * it.a / 255.0);
            if (sa == 0) continue;
            std::uint32_t& d = pic[std::size_t(y * pw + x)];
            const double tints[3] = {double(it.r), double(it.g), double(it.b)};
            std::uint32_t out = std::uint32_t(std::lround(sa + ch(d, 24) * (255 - sa) / 255)) << 24;
            for (int c = 0; c < 3; ++c) {
                int shift = 16 - 8 * c;
                double sc = std::round(ch(s, shift) * tints[c] / 255.0);
                out |= std::uint32_t(std::lround((sc * sa + ch(d, shift) * (255 - sa)) / 255)) << shift;
            }
            d = out;
        }
}
}  // namespace

void turnedPicturesMatch(int w, int h, Ring kind);

// Turned, scaled and tinted pictures, painted with the help of their runs and clear blocks,
// against the same picture painted without them and by hand: equal, but for a sample here and
// there that falls on the edge between two pixels of the picture.
TEST(SoftPainter, TurnedPicturesMatchAPaintingByHand) {
    turnedPicturesMatch(48, 40, Ring::Striped);
    turnedPicturesMatch(120, 100, Ring::Flat);
    turnedPicturesMatch(120, 100, Ring::Specks);
}

void turnedPicturesMatch(int w, int h, Ring kind) {
    const int pw = 160;
    const bool specks = kind == Ring::Specks;
    std::vector<std::uint32_t> ring = ringImage(w, h, kind);
    PixelRuns runs = findRuns(ring.data(), w, h, w);
    if (kind == Ring::Flat) {
        EXPECT_TRUE(
            std::any_of(runs.runs.begin(), runs.runs.end(), [](const PixelRuns::Run& r) { return r.flat; }));
    }
    struct Case {
        double degrees, scale;
        std::uint8_t r, g, b, a;
        float u0;
    } cases[] = {
        {0, 1, 255, 255, 255, 255, 0},        {0, 1, 255, 255, 255, 255, 0.25f},
        {17, 1, 255, 255, 255, 255, 0},       {45, 1.7, 255, 255, 255, 255, 0},
        {90.5, 0.6, 255, 255, 255, 255, 0},   {200, 2.3, 200, 120, 255, 170, 0},
        {-63, 1.2, 255, 255, 255, 128, 0},    {133, 1, 90, 255, 30, 255, 0.125f},
        {0, 1.37, 255, 255, 255, 255, 0},     {180, 0.8, 255, 255, 255, 255, 0},
        {0, 0.93, 200, 120, 255, 170, 0.25f},
    };
    for (const Case& c : cases) {
        const double th = c.degrees * 3.14159265358979 / 180, cs = std::cos(th), sn = std::sin(th);
        const double hw = w * c.scale * (1 - c.u0) / 2, hh = h * c.scale / 2;
        auto corner = [&](double x, double y) {
            return Vec2{float(80 + x * cs - y * sn), float(80 + x * sn + y * cs)};
        };
        PaintItem it;
        it.px = ring.data(), it.w = w, it.h = h, it.pitch = w;
        it.corners[0] = corner(-hw, -hh), it.corners[1] = corner(hw, -hh);
        it.corners[2] = corner(hw, hh), it.corners[3] = corner(-hw, hh);
        it.u0 = c.u0;
        it.r = c.r, it.g = c.g, it.b = c.b, it.a = c.a;
        it.bounds = {0, 0, pw, pw};
        std::vector<std::uint32_t> wall(std::size_t(pw * pw));
        for (std::size_t i = 0; i < wall.size(); ++i)
            wall[i] = 0xFF000000 | std::uint32_t(i * 2654435761u >> 8);
        std::vector<std::uint32_t> bare = wall, helped = wall, byHand = wall;
        paintBox({bare.data(), pw, pw, pw}, {it}, {0, 0, pw, pw}, 0);
        it.runs = &runs;
        paintBox({helped.data(), pw, pw, pw}, {it}, {0, 0, pw, pw}, 0);
        EXPECT_TRUE(helped == bare) << "at " << c.degrees << " degrees, " << w << " x " << h;
        paintByHand(byHand, pw, it);
        int painted = 0, off = 0;
        for (std::size_t i = 0; i < wall.size(); ++i) {
            if (byHand[i] != wall[i] || helped[i] != wall[i]) ++painted;
            if (helped[i] != byHand[i]) ++off;
        }
        EXPECT_GT(painted, specks ? 15 : 200) << "at " << c.degrees << " degrees";
        EXPECT_LE(off, painted / 100) << "at " << c.degrees << " degrees";
    }
}

// The painter's threads paint the damaged boxes side by side, so boxes added to a frame's
// damage (pictures that replace their stand-ins) must never overlap those already there.
TEST(FrameDamage, AddedBoxesStayDisjointAndGrowIntoAWholeFrame) {
    auto sprite = [](float x, float y, float w, float h) {
        DrawCommand c;
        c.kind = DrawCommand::Sprite;
        c.sprite.image = "a.svg";
        c.sprite.corners[0] = {x, y}, c.sprite.corners[1] = {x + w, y};
        c.sprite.corners[2] = {x + w, y + h}, c.sprite.corners[3] = {x, y + h};
        return c;
    };
    const DamageBox view{0, 0, 1000, 1000};
    std::vector<DrawCommand> before{sprite(100, 100, 50, 50)}, after{sprite(120, 100, 50, 50)};
    std::vector<DamageBox> beforeBoxes{commandBox(before[0])}, afterBoxes{commandBox(after[0])};
    FrameDamage d = diffFrames(before, beforeBoxes, after, afterBoxes, view);
    ASSERT_FALSE(d.full);
    ASSERT_EQ(d.boxes.size(), 1u);
    const std::vector<DamageBox> added{{140, 140, 300, 300}, {600, 600, 650, 650}, {290, 290, 330, 330}};
    addDamage(d, added, view);
    ASSERT_FALSE(d.full);
    long area = 0;
    for (size_t i = 0; i < d.boxes.size(); ++i) {
        area += d.boxes[i].area();
        for (size_t j = i + 1; j < d.boxes.size(); ++j) EXPECT_FALSE(d.boxes[i].intersects(d.boxes[j]));
    }
    // Every damaged pixel is in a box, and boxes that only touch are not grown into the box
    // around them all (160 x 160 and 40 x 40 overlapping at a corner).
    auto covered = [&](int x, int y) {
        return std::any_of(d.boxes.begin(), d.boxes.end(), [&](const DamageBox& b) {
            return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
        });
    };
    for (const DamageBox& b : added) EXPECT_TRUE(covered(b.x0, b.y0) && covered(b.x1 - 1, b.y1 - 1));
    EXPECT_TRUE(covered(98, 98) && covered(171, 151));  // the sprite's old and new place
    EXPECT_LT(area, 160L * 160 + 40 * 40 + 50 * 50 + 80 * 60);
    EXPECT_FALSE(covered(320, 150));
    addDamage(d, {{0, 0, 1000, 600}}, view);
    EXPECT_TRUE(d.full && d.boxes.empty());
}

namespace {
// Paths a hostile scene could name as a sprite or a sound: not one of them is a file to read.
// The FIFO has a writer that never writes, so that a reader which waits on it waits until the
// writer is closed, after the check.
struct NotFiles {
    std::vector<std::pair<std::string, std::string>> paths;  // what, path
    int fifoWriter = -1;
    explicit NotFiles(const std::string& ext) {
        fs::create_directories(gDir / ("dir" + ext));
        paths.push_back({"a directory", (gDir / ("dir" + ext)).string()});
        std::string fifo = (gDir / ("fifo" + ext)).string();
        if (mkfifo(fifo.c_str(), 0600) == 0) {
            fifoWriter = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
            paths.push_back({"a FIFO", fifo});
        }
        fs::create_symlink("/dev/zero", gDir / ("zero" + ext));
        paths.push_back({"a link to /dev/zero", (gDir / ("zero" + ext)).string()});
        fs::create_directory_symlink(gDir / ("dir" + ext), gDir / ("linkdir" + ext));
        paths.push_back({"a link to a directory", (gDir / ("linkdir" + ext)).string()});
    }
    ~NotFiles() {
        if (fifoWriter >= 0) ::close(fifoWriter);
    }
    // Runs `read` on its own thread; true when it came back within a few seconds. A read that
    // hangs is set free by closing the FIFO's writer before it is joined.
    bool returnsPromptly(const std::function<void()>& read) {
        std::atomic<bool> done{false};
        std::thread t([&] {
            read();
            done = true;
        });
        bool prompt = waitFor([&] { return done.load(); }, 5000);
        if (!prompt && fifoWriter >= 0) {
            ::close(fifoWriter);
            fifoWriter = -1;
        }
        t.join();
        return prompt;
    }
};
}  // namespace

// A sprite that was a directory once threw out of the picture worker; /dev/zero grew memory
// without end and a FIFO hung it. Each is now a placeholder with the reason, at once.
TEST_F(SdlBackend, SpritesAndSoundsThatAreNotFilesAreRefusedAtOnce) {
    NotFiles sprites(".svg");
    for (auto& [what, path] : sprites.paths) {
        SvgPixels px;
        EXPECT_TRUE(sprites.returnsPromptly([&] { px = rasteriseSvg(path, 16, 8); })) << what;
        EXPECT_EQ(px.error, "not a regular file") << what;
        EXPECT_EQ(px.argb.size(), 16u * 8u) << what;  // the placeholder
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto audio = makeAudioBackend(false);
    unsetenv("SDL_AUDIODRIVER");
    if (audio->play(wav("ok.wav", 30), 1, false) == 0) GTEST_SKIP() << "no dummy audio driver";
    NotFiles sounds(".wav");
    for (auto& [what, path] : sounds.paths) {
        int voice = -1;
        EXPECT_TRUE(sounds.returnsPromptly([&] { voice = audio->play(path, 1, false); })) << what;
        EXPECT_EQ(voice, 0) << what;
        EXPECT_EQ(countWarnings("cannot load sound " + path + ": not a regular file"), 1) << what;
    }
}

// A screenshot that failed to write once removed the path it was given: as root, a link to a
// device was written through, and the link removed. Now the target is replaced only by a
// complete file, and anything that is not a regular file is left alone.
TEST_F(SdlBackend, AScreenshotReplacesOnlyARegularFileAndOnlyWhenComplete) {
    std::uint8_t px[4 * 4 * 4] = {};
    fs::create_symlink("/dev/full", gDir / "full.png");
    fs::create_directories(gDir / "folder.png");
    fs::create_directory_symlink(gDir / "folder.png", gDir / "linkdir.png");
    for (const char* name : {"full.png", "folder.png", "linkdir.png"}) {
        auto before = fs::symlink_status(gDir / name).type();
        EXPECT_FALSE(png::writeRgba((gDir / name).string(), px, 4, 4, 16)) << name;
        EXPECT_EQ(fs::symlink_status(gDir / name).type(), before) << name;
    }
    EXPECT_TRUE(fs::is_symlink(gDir / "full.png"));
    EXPECT_TRUE(fs::is_empty(gDir / "folder.png"));

    // A file in place is replaced whole; through a link, the file it names is, and the link stays.
    std::string old = writeFile("old.png", "old bytes");
    fs::create_symlink(gDir / "old.png", gDir / "link.png");
    ASSERT_TRUE(png::writeRgba((gDir / "link.png").string(), px, 4, 4, 16));
    EXPECT_TRUE(fs::is_symlink(gDir / "link.png"));
    EXPECT_GT(fs::file_size(old), 60u);
    for (auto& e : fs::directory_iterator(gDir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}
