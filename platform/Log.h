// The debug log: kept in memory for --dump and tests, echoed on stderr with --trace. Only the
// last lines are kept (several stations log every frame), with a count of those let go.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace Log {
struct Entry {
    long frame;
    std::string text;
};
constexpr size_t kKept = 4000;

void debug(const std::string& line);
void error(const std::string& line);
// Engine messages that matter to a person running the game (bad files, missing devices).
void warn(const std::string& line);
const std::deque<Entry>& entries();
std::vector<std::string> lines();  // the texts of the kept entries
long dropped();                    // entries let go to keep the last kKept
void setEcho(bool on);
// Where entries take their frame number from (the engine's frame loop).
void setClock(std::function<long()> frame);
void clear();
}  // namespace Log
