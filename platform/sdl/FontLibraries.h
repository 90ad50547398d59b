// fontconfig, and pango and cairo above it, are not safe to use from two threads at once: the
// picture worker reaches them through librsvg (<text>), the main thread through the font lookup.
// Whoever uses them holds this lock, start-up included.
#pragma once

#include <mutex>

inline std::mutex& fontLibrariesMutex() {
    static std::mutex m;
    return m;
}
