/* A bare SDL2 page built the same way as the game (same libraries, same flags): a window, the
   WebGL renderer, one colour a frame. What the game's first frame costs on top of it is ours. */
#include <SDL.h>
#include <emscripten.h>

static SDL_Renderer* renderer;

static void frame(void) {
    static int first = 1;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(renderer, 255, 244, 224, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    if (first) EM_ASM(window.firstFrameAt = performance.now(););
    first = 0;
}

int main(void) {
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 900, 600, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    renderer = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED);
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
