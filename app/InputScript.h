// A pointer script replayed by frame: lines "FRAME down|move|up X Y" in world units and
// "FRAME key escape"; blank lines and lines starting with # are skipped.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Engine.h"

class InputScript : public InputSource {
public:
    // False with `error` ("FILE:LINE: ...") when the file cannot be read or a line is wrong.
    bool load(const std::string& path, std::string& error);
    void feed(long frame, std::vector<InputEvent>& out) override;

private:
    std::multimap<long, InputEvent> events_;
};
