/*
 * A worker thread and its callers share one slot under mutex_: send() fills boxes_ and raises
 * sending_, and loop() presents the picture and lowers it. wake_ rouses the worker, done_ the
 * callers waiting for the slot.
 */
#include "WindowPresenter.h"

#include <cstring>
#include <utility>

bool WindowPresenter::suits(SDL_Window* window) {
    const char* driver = SDL_GetCurrentVideoDriver();
    return window && driver && std::strcmp(driver, "x11") == 0;
}

WindowPresenter::WindowPresenter(SDL_Window* window) : window_(window) {
    thread_ = std::thread([this] { loop(); });
}

WindowPresenter::~WindowPresenter() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // loop() tests stop_ before sending_, so stopping any earlier could drop a picture not yet
        // begun.
        done_.wait(lock, [this] { return !sending_; });
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void WindowPresenter::send(std::vector<SDL_Rect> boxes) {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return !sending_; });
    boxes_ = std::move(boxes);
    sending_ = true;
    lock.unlock();
    wake_.notify_one();
}

std::string WindowPresenter::settle() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return !sending_; });
    return std::exchange(error_, {});
}

void WindowPresenter::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || sending_; });
        if (stop_) return;
        std::vector<SDL_Rect> boxes = std::move(boxes_);
        // Presenting runs unlocked; sending_ stays true, which holds back send() and settle()
        // meanwhile.
        lock.unlock();
        int r = boxes.empty() ? SDL_UpdateWindowSurface(window_)
                              : SDL_UpdateWindowSurfaceRects(window_, boxes.data(), int(boxes.size()));
        // SDL keeps errors per thread, so the text must be copied here.
        std::string error = r != 0 ? SDL_GetError() : "";
        lock.lock();
        // A later success leaves an earlier error for settle().
        if (!error.empty()) error_ = std::move(error);
        sending_ = false;
        done_.notify_all();
    }
}
