// Routines: step sequences written as C++20 coroutines and resumed by the frame loop.
//
//     Routine Appear() { co_await wait(1.5f); dialogueBox.setActive(false); }
//
// A wait of N seconds resumes in the first frame in which at least N seconds of scaled (or
// real) time have passed since it began; a routine started in a hook runs at once up to its
// first wait.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

class Routine {
public:
    struct promise_type {
        // Signal: a tween or sequence it awaits ends and resumes it (see Tween.h).
        enum class Clock { Scaled, Real, Frames, Until, Signal } clock = Clock::Scaled;
        double seconds = 0;  // or frames
        double begun = 0;
        std::function<bool()> until;
        bool signalled = false;
        // Names the routine to what it awaits, which may outlive it.
        std::uint64_t id = nextId++;
        static inline std::uint64_t nextId = 1;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    Handle release() { return std::exchange(h_, {}); }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

struct RoutineWait {
    Routine::promise_type::Clock clock;
    double amount;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;  // stamps the clock it waits on
    void await_resume() const noexcept {}
};

// Whether the wait a suspended routine is in has elapsed; the frame loop and the built-in
// player resume their routines by this one rule.
bool waitElapsed(Routine::promise_type& p);

// For what a behaviour's routine awaits: resumes it now, where the awaited thing ended (so the
// code after the `co_await` runs in that frame, like a completion callback), or lets the frame
// loop resume it at its next pass. A routine that has ended meanwhile is left alone.
void resumeRoutineNow(std::uint64_t id);
void releaseRoutine(std::uint64_t id);

// Scaled seconds: frozen while the time scale is 0.
inline RoutineWait wait(float seconds) { return {Routine::promise_type::Clock::Scaled, seconds, {}}; }
inline RoutineWait waitReal(float seconds) { return {Routine::promise_type::Clock::Real, seconds, {}}; }
inline RoutineWait waitFrames(int frames) {
    return {Routine::promise_type::Clock::Frames, static_cast<double>(frames), {}};
}
inline RoutineWait waitUntil(std::function<bool()> cond) {
    return {Routine::promise_type::Clock::Until, 0, std::move(cond)};
}
