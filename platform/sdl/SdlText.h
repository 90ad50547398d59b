// Text drawing with SDL_ttf: the game's rounded font found through fontconfig, rendered once
// per (text, size, colour, wrap) and kept as textures (or, with no renderer, as the pixels the
// software painter reads). A text the game's font cannot show whole (Cyrillic, Arabic, Chinese,
// Japanese …) is drawn in a font of the system that can, found through fontconfig for the
// language asked for; right-to-left scripts are shaped right to left, and texts without spaces
// between their words are broken into lines between characters.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "../Backend.h"

// The font file to use: Comic Neue Bold when installed, else DejaVu Sans Bold; empty if
// fontconfig finds neither.
std::string findFontFile();

class SdlText {
public:
    // The budget bounds texts no longer drawn; what the current frame draws is never dropped,
    // since the painter reads it after the whole frame's texts are placed.
    explicit SdlText(SDL_Renderer* renderer, std::size_t budgetBytes = std::size_t(8) << 20);
    ~SdlText();
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    // Marks the start of a frame, for the rule above.
    void beginFrame() { ++frame_; }
    // Lets go of every text not placed in the last frame begun. Called as the next scene's set
    // is asked for: what is on screen stays, what the scenes before showed goes.
    void dropUnused() { evictOver(0); }
    void draw(const DrawText& t);
    // With no renderer: the text's straight-alpha ARGB pixels and where they go; null when it
    // draws nothing.
    SDL_Surface* pixels(const DrawText& t, SDL_FRect& dst);
    // The pixels the text covers when drawn; empty when it draws nothing.
    PixelRect bounds(const DrawText& t);
    const std::string& fontFile() const { return fontFile_; }
    // The font file a text is drawn with, and how many of its characters that font lacks (drawn
    // as empty boxes); empty and the whole length when there is no font at all.
    std::string fontFileFor(const std::string& text);
    int missingGlyphs(const std::string& text);
    std::size_t entries() const { return map_.size(); }

    // Sizes are opened in 2 px steps; the texture is scaled by the small remainder.
    static int quantiseSize(float pixelHeight);

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        SDL_Surface* surface = nullptr;
        int w = 0, h = 0;
        std::uint64_t lastUsed = 0;  // frame
        std::list<const std::string*>::iterator lru;
    };
    struct Face {
        std::string file;
        TTF_Font* probe = nullptr;  // asked which characters the face has
        // Sizes are opened this much smaller, so that a face with taller lines takes the lines the
        // scenes were laid out for in the game's font.
        float scale = 1.0f;
        std::map<int, TTF_Font*> sizes;
    };
    // The face that draws every character of the text: the game's font when it can, else the first
    // fallback that can, else one fontconfig finds for these characters; else the one that lacks
    // the fewest. -1 when there is no font at all.
    int faceFor(const std::u32string& text);
    int addFace(const std::string& file);
    int missingIn(int face, const std::u32string& text);
    TTF_Font* font(int face, int size);
    // The cached texture for the text and where it goes; null when it draws nothing.
    Entry* place(const DrawText& t, SDL_FRect& dst);
    void evictOver(std::size_t budget);
    static void release(Entry& e);

    SDL_Renderer* renderer_;
    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 1;
    bool ttfReady_ = false;
    bool warned_ = false;
    std::string fontFile_;
    std::string language_;  // fontconfig's name of the language asked for ("ja", "zh-cn"), if any
    std::vector<Face> faces_;
    std::vector<std::string> fallbackFamilies_;  // still to try, in order
    std::unordered_map<std::string, int> faceOf_;
    std::set<std::string> warnedTexts_;
    std::unordered_map<std::string, Entry> map_;
    std::list<const std::string*> lru_;
    std::string key_;  // reused to build lookup keys without allocating each frame
};
