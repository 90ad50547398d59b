#include "SdlText.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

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
#else
std::string matchFamily(const char*, const char*) { return {}; }  // a page has no system fonts
#endif

constexpr int kProbeSize = 64;  // large enough for line heights to compare to the per cent

std::uint8_t to8(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// UTF-8 to code points; a malformed byte reads as U+FFFD, as SDL_ttf draws it.
std::u32string decode(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        char32_t cp = n == 0 ? c : n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = n >= 0 && i + std::size_t(n) < s.size() + (n == 0 ? 1 : 0);
        for (int k = 1; ok && k <= n; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + std::size_t(k)]);
            ok = (d & 0xC0) == 0x80;
            cp = (cp << 6) | (d & 0x3F);
        }
        out.push_back(ok ? cp : U'\uFFFD');
        i += ok ? std::size_t(n) + 1 : 1;
    }
    return out;
}

std::string encode(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Line breaks and tabs are laid out, not drawn.
bool drawn(char32_t c) { return c != U'\n' && c != U'\r' && c != U'\t'; }

bool rightToLeft(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}
bool arabic(char32_t c) {
    return (c >= 0x0600 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}
// Letters and digits that keep their left-to-right order inside a right-to-left line.
bool leftToRight(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
           (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9);
}

// Scripts written without spaces between words: a line may break between any two characters.
bool unspaced(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}
// Marks that never begin a line (closing brackets, full stops, small kana) or never end one.
bool closing(char32_t c) {
    static const std::u32string marks =
        U"、。，．：；！？）」』】〕〉》・ー…々ゝゞぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ％!?,.:;)%";
    return marks.find(c) != std::u32string::npos;
}
bool opening(char32_t c) {
    static const std::u32string marks = U"（「『【〔〈《(";
    return marks.find(c) != std::u32string::npos;
}

// SDL_ttf shapes a line in one direction and does no reordering of its own: inside a
// right-to-left line, each run of left-to-right letters and digits is turned round beforehand so
// that shaping turns it back (a number reads 45, not 54), and brackets and quotation marks are
// mirrored, which the shaping here leaves undone, so that they open towards what they enclose.
std::u32string forRightToLeft(std::u32string s) {
    static const std::u32string pairs = U"()[]{}«»‹›";
    for (char32_t& c : s)
        if (std::size_t at = pairs.find(c); at != std::u32string::npos) c = pairs[at ^ 1];
    for (std::size_t i = 0; i < s.size();) {
        if (!leftToRight(s[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && (leftToRight(s[j]) || ((s[j] == U'.' || s[j] == U',' || s[j] == U' ') &&
                                                      j + 1 < s.size() && leftToRight(s[j + 1]) && j > i)))
            ++j;
        std::reverse(s.begin() + std::ptrdiff_t(i), s.begin() + std::ptrdiff_t(j));
        i = j;
    }
    return s;
}

// The language the texts are in, as fontconfig names it, from the variables gettext reads.
std::string askedLanguage() {
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string lang(v);
        lang = lang.substr(0, lang.find(':'));
        lang = lang.substr(0, lang.find_first_of(".@"));
        if (lang.empty() || lang == "C" || lang == "POSIX") continue;
        for (char& c : lang) c = c == '_' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
        return lang;
    }
    return {};
}

// A font file of the system that has every one of these characters, preferring the language's
// own fonts and a bold face; empty when none has them all.
std::string fontCovering(const std::u32string& text, const std::string& language) {
#ifdef __EMSCRIPTEN__
    (void)text, (void)language;
    return {};  // a page carries its one font and has no system fonts to look through
#else
    FcCharSet* need = FcCharSetCreate();
    for (char32_t c : text)
        if (drawn(c) && c != U' ') FcCharSetAddChar(need, FcChar32(c));
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:bold"));
    std::string file;
    if (pat) {
        FcPatternAddCharSet(pat, FC_CHARSET, need);
        if (!language.empty())
            FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>(language.c_str()));
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        FcFontSet* set = FcFontSort(nullptr, pat, FcTrue, nullptr, &result);
        for (int i = 0; set && i < set->nfont && file.empty(); ++i) {
            FcCharSet* has = nullptr;
            FcChar8* path = nullptr;
            if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &has) == FcResultMatch &&
                FcCharSetIsSubset(need, has) &&
                FcPatternGetString(set->fonts[i], FC_FILE, 0, &path) == FcResultMatch)
                file = reinterpret_cast<const char*>(path);
        }
        if (set) FcFontSetDestroy(set);
        FcPatternDestroy(pat);
    }
    FcCharSetDestroy(need);
    return file;
#endif
}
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
        return;
    }
    Log::debug("font: " + fontFile_);
    addFace(fontFile_);
    language_ = askedLanguage();
    // Tried in this order before asking fontconfig: Latin, Greek and Cyrillic in one clear face,
    // Arabic in one made for it, then the game's own fallback.
    fallbackFamilies_ = {"Noto Sans", "Noto Sans Arabic", "DejaVu Sans"};
}

SdlText::~SdlText() {
    for (auto& [k, e] : map_) release(e);
    for (auto& face : faces_) {
        for (auto& [s, f] : face.sizes)
            if (f) TTF_CloseFont(f);
        if (face.probe) TTF_CloseFont(face.probe);
    }
    if (ttfReady_) TTF_Quit();
}

int SdlText::addFace(const std::string& file) {
    for (std::size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i].file == file) return int(i);
    Face f;
    f.file = file;
    f.probe = TTF_OpenFont(file.c_str(), kProbeSize);
    if (!f.probe) {
        Log::warn("cannot open font " + file + ": " + TTF_GetError());
        return -1;
    }
    // Never below 80 %: a face with very tall lines (Arabic's) would read too small.
    if (!faces_.empty())
        f.scale = std::clamp(float(TTF_FontLineSkip(faces_.front().probe)) / float(TTF_FontLineSkip(f.probe)),
                             0.8f, 1.0f);
    faces_.push_back(std::move(f));
    return int(faces_.size()) - 1;
}

int SdlText::missingIn(int face, const std::u32string& text) {
    int missing = 0;
    for (char32_t c : text)
        if (drawn(c) && !TTF_GlyphIsProvided32(faces_[std::size_t(face)].probe, Uint32(c))) ++missing;
    return missing;
}

int SdlText::faceFor(const std::u32string& text) {
    if (faces_.empty()) return -1;
    for (std::size_t i = 0; i < faces_.size(); ++i)
        if (missingIn(int(i), text) == 0) return int(i);
    while (!fallbackFamilies_.empty()) {
        std::string family = fallbackFamilies_.front();
        fallbackFamilies_.erase(fallbackFamilies_.begin());
        std::string file;
        {
            std::lock_guard<std::mutex> lock(fontLibrariesMutex());
            file = matchFamily((family + ":bold").c_str(), family.c_str());
        }
        int face = file.empty() ? -1 : addFace(file);
        if (face >= 0 && missingIn(face, text) == 0) return face;
    }
    std::string covering;
    {
        std::lock_guard<std::mutex> lock(fontLibrariesMutex());
        covering = fontCovering(text, language_);
    }
    if (const std::string& file = covering; !file.empty()) {
        int face = addFace(file);
        if (face >= 0) {
            Log::debug("font for " + (language_.empty() ? std::string("these texts") : language_) + ": " +
                       file);
            return face;
        }
    }
    int best = 0, fewest = missingIn(0, text);
    for (std::size_t i = 1; i < faces_.size(); ++i)
        if (int m = missingIn(int(i), text); m < fewest) best = int(i), fewest = m;
    return best;
}

std::string SdlText::fontFileFor(const std::string& text) {
    int face = faceFor(decode(text));
    return face < 0 ? std::string() : faces_[std::size_t(face)].file;
}

int SdlText::missingGlyphs(const std::string& text) {
    std::u32string cps = decode(text);
    int face = faceFor(cps);
    return face < 0 ? int(cps.size()) : missingIn(face, cps);
}

TTF_Font* SdlText::font(int face, int size) {
    auto& sizes = faces_[std::size_t(face)].sizes;
    auto it = sizes.find(size);
    if (it != sizes.end()) return it->second;
    const Face& fc = faces_[std::size_t(face)];
    TTF_Font* f = TTF_OpenFont(fc.file.c_str(), std::max(2, int(std::lround(float(size) * fc.scale))));
    if (!f && !warned_) {
        Log::warn("cannot open font " + faces_[std::size_t(face)].file + ": " + TTF_GetError());
        warned_ = true;
    }
    sizes[size] = f;
    return f;
}

namespace {
// Breaks a text of a script without spaces into lines of at most `wrap` pixels, between any two
// characters that may part (and at spaces), for SDL_ttf wraps only at spaces.
std::u32string breakUnspaced(TTF_Font* f, const std::u32string& text, int wrap) {
    std::vector<std::u32string> pieces;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i], before = i ? text[i - 1] : 0;
        bool part = i == 0 || c == U' ' || c == U'\n' || before == U' ' || before == U'\n' ||
                    ((unspaced(c) || unspaced(before)) && !closing(c) && !opening(before));
        if (part) pieces.emplace_back();
        pieces.back().push_back(c);
    }
    auto width = [f](const std::u32string& s) {
        int w = 0, h = 0;
        return TTF_SizeUTF8(f, encode(s).c_str(), &w, &h) == 0 ? w : 0;
    };
    std::u32string out, line;
    for (const auto& p : pieces) {
        if (p == U"\n") {
            out += line + U"\n";
            line.clear();
        } else if (!line.empty() && width(line + p) > wrap) {
            out += line + U"\n";
            line = p == U" " ? U"" : p;
        } else if (!(line.empty() && p == U" ")) {
            line += p;
        }
    }
    return out + line;
}
}  // namespace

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
        std::u32string cps = decode(t.text);
        auto known = faceOf_.find(t.text);
        int face = known != faceOf_.end() ? known->second : faceFor(cps);
        if (known == faceOf_.end() && faceOf_.size() < 4096) faceOf_.emplace(t.text, face);
        if (face < 0) return nullptr;
        TTF_Font* f = font(face, size);
        if (!f) return nullptr;
        if (int missing = missingIn(face, cps); missing > 0 && warnedTexts_.insert(t.text).second)
            Log::warn("no font here has " + std::to_string(missing) + " of the characters of '" + t.text +
                      "'");
        TTF_SetFontWrappedAlign(f, t.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                   : t.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_CENTER);
        // Arabic letters join only when shaped as Arabic, right to left; the font keeps the last
        // setting, so every text sets its own.
        bool rtl = std::any_of(cps.begin(), cps.end(), rightToLeft);
        TTF_SetFontDirection(f, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(f, std::any_of(cps.begin(), cps.end(), arabic) ? "Arab"
                                 : rtl                                       ? "Hebr"
                                                                             : "Zzzz");
        std::string laidOut = t.text;
        int wrapAt = wrap;
        if (wrap > 0 && std::any_of(cps.begin(), cps.end(), unspaced)) {
            laidOut = encode(breakUnspaced(f, cps, wrap));
            wrapAt = 0;
        }
        if (rtl) laidOut = encode(forRightToLeft(decode(laidOut)));
        // Wrapped rendering with width 0 still breaks at '\n', which a one-line label may hold.
        SDL_Surface* s =
            TTF_RenderUTF8_Blended_Wrapped(f, laidOut.c_str(), SDL_Color{r, g, b, 255}, Uint32(wrapAt));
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
