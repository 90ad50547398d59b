/*
 * Stamps each message with the clock's current frame, queues it in one process-wide bounded list
 * and, if echo is on or the message is a warning, also prints it to stderr.
 */
#include "Log.h"

#include <cstdio>

namespace {
std::deque<Log::Entry> gEntries;
long gDropped = 0;
bool gEcho = false;
std::function<long()> gClock;

void add(const std::string& line, bool alwaysEcho) {
    gEntries.push_back({gClock ? gClock() : 0, line});
    if (gEntries.size() > Log::kKept) {
        gEntries.pop_front();
        ++gDropped;
    }
    if (gEcho || alwaysEcho) std::fprintf(stderr, "%s\n", line.c_str());
}
}  // namespace

namespace Log {
void debug(const std::string& line) { add(line, false); }
void error(const std::string& line) { add("error: " + line, false); }
void warn(const std::string& line) { add("warning: " + line, true); }
const std::deque<Entry>& entries() { return gEntries; }
std::vector<std::string> lines() {
    std::vector<std::string> out;
    out.reserve(gEntries.size());
    for (const Entry& e : gEntries) out.push_back(e.text);
    return out;
}
long dropped() { return gDropped; }
void setEcho(bool on) { gEcho = on; }
void setClock(std::function<long()> frame) { gClock = std::move(frame); }
void clear() {
    gEntries.clear();
    gDropped = 0;
}
}  // namespace Log
