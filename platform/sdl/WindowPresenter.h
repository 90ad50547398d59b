// Sends a window's painted surface to the screen from a thread of its own. On X11, SDL copies
// the picture into the display server and then waits until the server has taken it: several
// milliseconds for a whole frame at 1920 x 1280, in which the game's thread did nothing. Here
// that wait falls in the time the frame sleeps anyway. SDL and the surface's pixels are used by
// one thread at a time: every other use of the window first settles the picture in flight.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class WindowPresenter {
public:
    explicit WindowPresenter(SDL_Window* window);
    ~WindowPresenter();
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    // Where the picture is sent off the drawing thread: a native X11 surface. Elsewhere SDL may
    // present the surface through a GL context, which belongs to the thread that made it.
    static bool suits(SDL_Window* window);

    // Starts sending these boxes of the surface; all of it when there are none. Settles the
    // picture before first.
    void send(std::vector<SDL_Rect> boxes);
    // Waits until the picture last sent has gone. Returns SDL's error if it could not be sent
    // (once), empty otherwise.
    std::string settle();

private:
    void loop();

    SDL_Window* window_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<SDL_Rect> boxes_;
    bool sending_ = false, stop_ = false;
    std::string error_;
    std::thread thread_;
};
