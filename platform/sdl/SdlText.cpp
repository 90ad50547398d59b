#include "SdlText.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <strings.h>

#include <algorithm>
#include <cmath>

#include "../Log.h"
#include "FontLibraries.h"

namespace {
#ifndef __EMSCRIPTEN__
// A match for the pattern, but only if fontconfig found that family: it otherwise substitutes
// whatever it has, and a substitute for the game's font should be our chosen fallback instead.
std::string matchFamily(const char* pattern, const char* family) {
    std::string file;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return file;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    if (match) {
        bool familyOk = false;
        FcChar8* name = nullptr;
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
            if (strcasecmp(reinterpret_cast<const char*>(name), family) == 0) familyOk = true;
        FcChar8* path = nullptr;
        if (familyOk && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return file;
}
#endif

std::uint8_t to8(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

std::string findFontFile() {
#ifdef __EMSCRIPTEN__
    return "/fonts/ComicNeue-Bold.otf";  // packed with the page's content
#else
    std::lock_guard<std::mutex> lock(fontLibrariesMutex());
    if (!FcInit()) return {};
    std::string file = matchFamily("Comic Neue:bold", "Comic Neue");
    if (file.empty()) file = matchFamily("DejaVu Sans:bold", "DejaVu Sans");
    return file;
#endif
}

int SdlText::quantiseSize(float pixelHeight) {
    if (!(pixelHeight > 0)) return 2;
    return std::clamp(int(std::lround(pixelHeight / 2.0f)) * 2, 2, 512);
}

SdlText::SdlText(SDL_Renderer* renderer, std::size_t budgetBytes)
    : renderer_(renderer), budget_(budgetBytes) {
    if (TTF_Init() != 0) {
        Log::warn(std::string("cannot start the font renderer: ") + TTF_GetError());
        warned_ = true;
        return;
    }
    ttfReady_ = true;
    fontFile_ = findFontFile();
    if (fontFile_.empty()) {
        Log::warn("no font found (Comic Neue or DejaVu Sans): text is not drawn");
        warned_ = true;
    } else {
        Log::debug("font: " + fontFile_);
    }
}

SdlText::~SdlText() {
    for (auto& [k, e] : map_) release(e);
    for (auto& [s, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttfReady_) TTF_Quit();
}

TTF_Font* SdlText::font(int size) {
    auto it = fonts_.find(size);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontFile_.c_str(), size);
    if (!f && !warned_) {
        Log::warn("cannot open font " + fontFile_ + ": " + TTF_GetError());
        warned_ = true;
    }
    fonts_[size] = f;
    return f;
}

void SdlText::release(Entry& e) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.surface) SDL_FreeSurface(e.surface);
}

void SdlText::draw(const DrawText& t) {
    SDL_FRect dst;
    Entry* e = place(t, dst);
    if (!e || !e->texture) return;
    SDL_SetTextureAlphaMod(e->texture, to8(t.color.a));
    SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
}

SDL_Surface* SdlText::pixels(const DrawText& t, SDL_FRect& dst) {
    Entry* e = place(t, dst);
    return e ? e->surface : nullptr;
}

PixelRect SdlText::bounds(const DrawText& t) {
    SDL_FRect dst;
    if (!place(t, dst)) return {};
    return {dst.x, dst.y, dst.w, dst.h};
}

SdlText::Entry* SdlText::place(const DrawText& t, SDL_FRect& dst) {
    if (!ttfReady_ || fontFile_.empty() || t.text.empty() || t.color.a <= 0) return nullptr;
    const int size = quantiseSize(t.pixelHeight);
    const float scale = t.pixelHeight > 0 ? t.pixelHeight / float(size) : 1.0f;
    const int wrap = t.maxWidth > 0 ? std::max(1, int(t.maxWidth / scale)) : 0;
    const std::uint8_t r = to8(t.color.r), g = to8(t.color.g), b = to8(t.color.b);

    key_.assign(t.text);
    key_.push_back('\0');
    for (int v : {size, wrap, int(t.align), int(r) << 16 | int(g) << 8 | int(b)}) {
        key_.append(std::to_string(v));
        key_.push_back(',');
    }

    Entry* e = nullptr;
    auto it = map_.find(key_);
    if (it != map_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        e = &it->second;
        e->lastUsed = frame_;
    } else {
        TTF_Font* f = font(size);
        if (!f) return nullptr;
        TTF_SetFontWrappedAlign(f, t.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                   : t.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_CENTER);
        // Wrapped rendering with width 0 still breaks at '\n', which a one-line label may hold.
        SDL_Surface* s =
            TTF_RenderUTF8_Blended_Wrapped(f, t.text.c_str(), SDL_Color{r, g, b, 255}, Uint32(wrap));
        if (!s) return nullptr;  // e.g. text of only spaces has no pixels
        int w = s->w, h = s->h;
        SDL_Texture* tex = nullptr;
        SDL_Surface* kept = nullptr;
        if (renderer_) {
            tex = SDL_CreateTextureFromSurface(renderer_, s);
            SDL_FreeSurface(s);
            if (!tex) return nullptr;
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        } else {
            kept = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
            if (!kept) return nullptr;
        }
        std::size_t bytes = std::size_t(w) * std::size_t(h) * 4;
        evictOver(budget_ > bytes ? budget_ - bytes : 0);
        auto [ins, ok] = map_.try_emplace(key_);
        ins->second.texture = tex;
        ins->second.surface = kept;
        ins->second.w = w;
        ins->second.h = h;
        ins->second.lastUsed = frame_;
        lru_.push_front(&ins->first);
        ins->second.lru = lru_.begin();
        bytes_ += bytes;
        e = &ins->second;
    }

    float w = float(e->w) * scale, h = float(e->h) * scale;
    float x = t.align == TextAlign::Left ? t.x : t.align == TextAlign::Right ? t.x - w : t.x - w * 0.5f;
    dst = {x, t.y - h * 0.5f, w, h};
    return e;
}

void SdlText::evictOver(std::size_t budget) {
    while (bytes_ > budget && !lru_.empty()) {
        auto it = map_.find(*lru_.back());
        if (it->second.lastUsed >= frame_) break;  // placed in this frame: still to be painted
        lru_.pop_back();
        bytes_ -= std::size_t(it->second.w) * std::size_t(it->second.h) * 4;
        release(it->second);
        map_.erase(it);
    }
}
