/*
 * Turns the argument list into one CommandLine value, or into a single error message. Parsing
 * walks the arguments from left to right, and an option that takes a value also consumes the
 * argument after it. Numbers pass through a range check as they are read, so the struct that comes
 * back holds only values within the limits set here. Rules that tie two options together are
 * checked after the last argument, so the order of options does not matter. The first problem
 * found ends the parse.
 */
#include "CommandLine.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <type_traits>

namespace {
// 64 bits wide even where long is 32 (the browser build), so that every seed parses.
bool toLong(const std::string& s, long long lo, long long hi, long long& out) {
    // strtoll reads an empty string as 0 with nothing left over, which would pass wherever 0 is in
    // range; "x600" given to --size leads here with an empty width.
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an earlier failure would otherwise
    // reject a good number.
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // *end is the first character not consumed: "12abc" stops at 'a' and is refused whole, not
    // read as 12. `out` is written only on success.
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}
}  // namespace

// The ranges and word lists in this text are written by hand; a changed limit in parseCommandLine,
// such as 16 for --scene, has to be changed here too.
const char* usageText() {
    return "usage: cookaboo [options]\n"
           "  --headless            no window and no audio device; fixed 1/60 s frames\n"
           "  --frames N            stop after N frames\n"
           "  --scene N             start at catalogue scene N (0..16)\n"
           "  --dish D              the dish chosen: 0 burger, 1 noodles, 2 sushi, 3 croissant\n"
           "  --autoplay DISH       the built-in player plays burger|noodles|sushi|croissant to the end\n"
           "  --monkey N            random presses, drags, taps and back keys for N frames (seeded by "
           "--seed);\n"
           "                        then --autoplay, if given, takes over from where they left the game\n"
           "  --trace               log lines on stderr, and 'scene: NAME' at each scene start\n"
           "  --input FILE          pointer script: 'FRAME down|move|up X Y' (world units), 'FRAME key "
           "escape'\n"
           "  --dump FILE           JSON of the run's state at exit\n"
           "  --dump-every N        append one JSON line to the dump file every N frames\n"
           "  --screenshot FILE     write a PNG of the frame given by --at-frame\n"
           "  --at-frame N          the frame of the screenshot\n"
           "  --boxes               outline every hit shape and sprite box\n"
           "  --data-dir DIR        where the settings are kept\n"
           "  --content DIR         read scenes/ and assets/ from DIR\n"
           "  --offline             behave as if there were no internet\n"
           "  --ads MODE            simulated ads: ok|nofill|fail|slow\n"
           "  --seed N              seed of the random numbers\n"
           "  --size WxH            window (or headless frame) size in pixels\n"
           "  --fullscreen          start full-screen (F11 toggles)\n"
           "  --mute                start muted (M toggles)\n"
           "  --help, --version\n";
}

std::optional<CommandLine> parseCommandLine(int argc, char** argv, std::string& error) {
    CommandLine c;
    static const std::set<std::string> adModes{"ok", "nofill", "fail", "slow"};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advancing `i` here makes the loop skip the value. The argument is taken even if it
        // starts with a dash, so "--scene -1" gets as far as the range check and its message.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            // Every value names something; an empty one would silently mean "none" or "here".
            if (out.empty()) {
                error = a + " needs a value, not an empty one";
                return false;
            }
            return true;
        };
        auto number = [&](long long lo, long long hi, auto& out) {
            std::string v;
            long long parsed = 0;
            if (!value(v)) return false;
            if (!toLong(v, lo, hi, parsed)) {
                error = a + ": '" + v + "' is not a number from " + std::to_string(lo) + " to " + std::to_string(hi);
                return false;
            }
            // decltype(out) is a reference type here, so the reference is removed to cast to the
            // plain type of the field. The caller's limits must fit that type: 1000000000 still
            // fits a 32-bit long.
            out = static_cast<std::remove_reference_t<decltype(out)>>(parsed);
            return true;
        };
        long long n = 0;
        std::string v;
        // A repeated option overwrites the earlier one, so the last wins. --help does not end the
        // parse: a bad option after it still fails.
        if (a == "--headless") c.headless = true;
        else if (a == "--trace") c.trace = true;
        else if (a == "--boxes") c.boxes = true;
        else if (a == "--offline") c.offline = true;
        else if (a == "--fullscreen") c.fullscreen = true;
        else if (a == "--mute") c.mute = true;
        else if (a == "--help" || a == "-h") c.help = true;
        else if (a == "--version") c.version = true;
        else if (a == "--frames") { if (!number(1, 1000000000, c.frames)) return {}; }
        else if (a == "--scene") { if (!number(0, 16, n)) return {}; c.scene = static_cast<int>(n); }
        else if (a == "--dish") { if (!number(0, 3, n)) return {}; c.dish = static_cast<Dish>(n);
        } else if (a == "--monkey") {
            if (!number(1, 1000000000, c.monkey)) return {};
        } else if (a == "--dump-every") {
            if (!number(1, 1000000000, c.dumpEvery)) return {};
        } else if (a == "--at-frame") {
            if (!number(1, 1000000000, c.atFrame)) return {};
        } else if (a == "--seed") {
            // The largest seed does not fit a signed 32-bit long, so it is read through the 64-bit
            // `n` and then narrowed.
            if (!number(0, 4294967295LL, n)) return {};
            c.seed = static_cast<unsigned>(n);
        } else if (a == "--input") {
            if (!value(c.input)) return {};
        } else if (a == "--dump") {
            if (!value(c.dump)) return {};
        } else if (a == "--screenshot") {
            if (!value(c.screenshot)) return {};
        } else if (a == "--data-dir") {
            if (!value(c.dataDir)) return {};
        } else if (a == "--content") {
            if (!value(c.content)) return {};
        } else if (a == "--autoplay") {
            if (!value(c.autoplay)) return {};
            if (!DishRoad::fromName(c.autoplay)) { error = "--autoplay: '" + c.autoplay + "' is not burger, noodles, sushi or croissant"; return {}; }
        } else if (a == "--ads") {
            if (!value(c.ads)) return {};
            if (!adModes.count(c.ads)) { error = "--ads: '" + c.ads + "' is not ok, nofill, fail or slow"; return {}; }
        } else if (a == "--size") {
            if (!value(v)) return {};
            auto x = v.find('x');
            long long w = 0, h = 0;
            // "1440x960" splits at the first 'x' into 1440 and 960. "800x600x2" fails because
            // "600x2" is not a whole number.
            if (x == std::string::npos || !toLong(v.substr(0, x), 64, 16384, w) || !toLong(v.substr(x + 1), 64, 16384, h)) {
                error = "--size: '" + v + "' is not WIDTHxHEIGHT (64 to 16384 pixels each)";
                return {};
            }
            c.width = static_cast<int>(w);
            c.height = static_cast<int>(h);
        } else {
            error = "unknown option '" + a + "'";
            return {};
        }
    }
    // atFrame starts at -1 and the option accepts nothing below 1, so a negative value means it
    // was not given.
    if (!c.screenshot.empty() && c.atFrame < 0) { error = "--screenshot needs --at-frame N"; return {}; }
    if (c.dumpEvery > 0 && c.dump.empty()) { error = "--dump-every needs --dump FILE"; return {}; }
    // Equal numbers pass: with --frames 100, frame 100 still runs and can be captured, while
    // --at-frame 101 is refused. Without --frames the field stays -1 and there is no limit to
    // compare.
    if (!c.screenshot.empty() && c.frames > 0 && c.atFrame > c.frames) {
        error = "--at-frame " + std::to_string(c.atFrame) + " comes after the last frame (--frames " +
                std::to_string(c.frames) + ")";
        return {};
    }
    return c;
}
