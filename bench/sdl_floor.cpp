// The floor the game's window is measured against: a bare SDL2 program with what the game
// needs to show its first frame (a window, the GL renderer, a font, the mixer) and nothing else.
// It presents one frame, logs when, then waits on events like an idle window until it is closed
// or the given seconds have passed.
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>

#include "app/ExecClock.h"

int main(int argc, char** argv) {
    int w = argc > 1 ? std::atoi(argv[1]) : 1920, h = argc > 2 ? std::atoi(argv[2]) : 1280;
    double seconds = argc > 3 ? std::atof(argv[3]) : 0;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* win = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win) return 1;
    SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // SDL's dummy video driver has no accelerated renderer: the floor of a headless run is the
    // software one, drawing into the window's surface in memory.
    if (!r) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!r) return 1;
    TTF_Init();
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 32);
    bool audio =
        SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    SDL_SetRenderDrawColor(r, 255, 244, 224, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    std::fprintf(stderr, "first frame presented after %d ms (audio %s, font %s)\n",
                 static_cast<int>(secondsSinceExec() * 1000.0), audio ? "on" : "off", font ? "on" : "off");
    Uint32 until = SDL_GetTicks() + static_cast<Uint32>(seconds * 1000.0);
    for (bool quit = false; !quit && (seconds <= 0 || SDL_GetTicks() < until);) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 100) && e.type == SDL_QUIT) quit = true;
        if (seconds <= 0) break;
    }
    if (font) TTF_CloseFont(font);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
