// Text drawing with SDL_ttf: the game's rounded font found through fontconfig, rendered once
// per (text, size, colour, wrap) and kept as textures (or, with no renderer, as the pixels the
// software painter reads).
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <unordered_map>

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
    void draw(const DrawText& t);
    // With no renderer: the text's straight-alpha ARGB pixels and where they go; null when it
    // draws nothing.
    SDL_Surface* pixels(const DrawText& t, SDL_FRect& dst);
    // The pixels the text covers when drawn; empty when it draws nothing.
    PixelRect bounds(const DrawText& t);
    const std::string& fontFile() const { return fontFile_; }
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
    TTF_Font* font(int size);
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
    std::map<int, TTF_Font*> fonts_;
    std::unordered_map<std::string, Entry> map_;
    std::list<const std::string*> lru_;
    std::string key_;  // reused to build lookup keys without allocating each frame
};
