#include "InputScript.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

bool InputScript::load(const std::string& path, std::string& error) {
    std::error_code ec;
    std::ifstream in(path);
    // A directory opens as a stream that reads nothing, which once replayed as an empty script.
    if (!in || fs::is_directory(path, ec)) {
        error = path + ": cannot read the input script";
        return false;
    }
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
            if (used != first.size() || frame < 1) return bad("a line starts with a frame number (1 or more)");
        } catch (...) {
            return bad("a line starts with a frame number (1 or more)");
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
    if (in.bad()) {
        error = path + ": cannot read the input script";
        return false;
    }
    return true;
}

void InputScript::feed(long frame, std::vector<InputEvent>& out) {
    auto range = events_.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
}
