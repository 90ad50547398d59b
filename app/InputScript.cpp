#include "InputScript.h"

#include <sstream>

#include "platform/Files.h"

namespace {
// A script of a million frames of pointer lines is about 20 MB.
constexpr std::size_t kMaxScriptBytes = 64u << 20;
// Frames beyond this are never reached by a run (--frames stops at 10^9), and "frame + 1" of a
// key's release stays far from the end of the range.
constexpr long kMaxFrame = 1000000000;
}  // namespace

bool InputScript::load(const std::string& path, std::string& error) {
    // Only a regular file: a directory once replayed as an empty script, /dev/zero as one
    // endless line and a FIFO as a game that never started.
    std::string text, why;
    if (!Files::readRegular(path, kMaxScriptBytes, text, why)) {
        error = path + ": cannot read the input script (" + why + ")";
        return false;
    }
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ss(line);
        std::string first;
        if (!(ss >> first) || first[0] == '#') continue;
        auto bad = [&](const std::string& why) {
            error = path + ":" + std::to_string(lineNo) + ": " + why;
            return false;
        };
        long frame = 0;
        try {
            size_t used = 0;
            frame = std::stol(first, &used);
            if (used != first.size() || frame < 1 || frame > kMaxFrame) throw std::out_of_range(first);
        } catch (...) {
            return bad("a line starts with a frame number from 1 to " + std::to_string(kMaxFrame));
        }
        std::string verb;
        ss >> verb;
        InputEvent e{};
        if (verb == "key") {
            std::string k;
            ss >> k;
            if (k != "escape") return bad("the only key is 'escape'");
            // A press held for one frame.
            events_.insert({frame, InputEvent{InputEvent::KeyDown, 0, 0, KeyEscape}});
            events_.insert({frame + 1, InputEvent{InputEvent::KeyUp, 0, 0, KeyEscape}});
            continue;
        }
        if (verb == "down") e.kind = InputEvent::PointerDown;
        else if (verb == "move") e.kind = InputEvent::PointerMove;
        else if (verb == "up") e.kind = InputEvent::PointerUp;
        else return bad("expected down, move, up or key");
        if (!(ss >> e.x >> e.y)) return bad("expected two numbers X Y after '" + verb + "'");
        std::string rest;
        if (ss >> rest) return bad("unexpected '" + rest + "'");
        events_.insert({frame, e});
    }
    return true;
}

void InputScript::feed(long frame, std::vector<InputEvent>& out) {
    auto range = events_.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
}
