#include "Log.h"

#include <cstdio>

namespace {
std::vector<std::string> gLines;
bool gEcho = false;

void add(const std::string& line, bool alwaysEcho) {
    gLines.push_back(line);
    if (gEcho || alwaysEcho) std::fprintf(stderr, "%s\n", line.c_str());
}
}  // namespace

namespace Log {
void debug(const std::string& line) { add(line, false); }
void error(const std::string& line) { add("error: " + line, false); }
void warn(const std::string& line) { add("warning: " + line, true); }
const std::vector<std::string>& lines() { return gLines; }
void setEcho(bool on) { gEcho = on; }
void clear() { gLines.clear(); }
}  // namespace Log
