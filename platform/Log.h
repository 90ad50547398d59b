// The debug log: kept in memory for --dump and tests, echoed on stderr with --trace.
#pragma once

#include <string>
#include <vector>

namespace Log {
void debug(const std::string& line);
void error(const std::string& line);
// Engine messages that matter to a person running the game (bad files, missing devices).
void warn(const std::string& line);
const std::vector<std::string>& lines();
void setEcho(bool on);
void clear();
}  // namespace Log
