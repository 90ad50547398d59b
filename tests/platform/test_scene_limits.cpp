// Scene data from outside is bounded: what multiplies (objects, particles, text), what recurses
// (nesting, prefabs), what becomes an integer, and every name pasted into a path. Each of these
// fixtures once crashed, hung, grew to gigabytes or read outside the content folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "Fixture.h"
#include "tests/Process.h"

namespace fs = std::filesystem;

namespace {

// A count of 0 gives an empty string. A negative count would turn into a huge size in the cast and
// make reserve() throw, so callers must keep `n` at 0 or above.
std::string repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// {"name": "N0", "children": [{"name": "N1", "children": [ ... ]}]}, `levels` objects deep.
std::string nested(int levels) {
    // The innermost object is written apart from the rest, so `levels` counts objects: nested(1)
    // is the leaf alone, nested(3) is two openings, the leaf and two closings. Each level above
    // the leaf adds two JSON brackets, an object and an array. `levels` must be at least 1.
    return repeat(R"({"name": "N", "children": [)", levels - 1) + R"({"name": "N"})" +
           repeat("]}", levels - 1);
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete before a load reads it. A failed open is not reported here; it would show up as a
// different refusal in the calling test.
void prefab(const ScratchContent& c, const std::string& name, const std::string& json) {
    std::ofstream(c.dir() + "/scenes/prefabs/" + name + ".json") << json;
}

// Loads the scene called "Limits" in a new Harness and returns the error that the load wrote. The
// caller must have written that scene, and the prefabs it uses, beforehand. A load that succeeds
// fails the check here, but the function still returns, so the caller's loop goes on to its other
// cases.
std::string refusal(const ScratchContent& content) {
    HarnessOptions o;
    o.contentDir = content.dir();
    Harness h(o);
    std::string error;
    EXPECT_FALSE(h.loadByName("Limits", &error));
    return error;
}

}  // namespace

// One object per scene, each with a value that is out of range by itself. The message is compared
// in full, so a change to a limit or to the wording in the loader has to be made here too.
TEST(SceneLimits, WhatMultipliesOrBecomesAnIntegerIsRefusedAtLoad) {
    struct Case {
        std::string object;  // the one object of the scene
        const char* message;
    };
    // The numbers are picked to be valid JSON that a narrower type cannot hold: 1e39 is beyond a
    // float, 1e30 is beyond an int, and 4294967296 is 2^32, which would become 0 if cut to 32
    // bits. The two `sceneNumber` cases expect different messages: 1e12 is refused without a
    // range, 4294967296 with one.
    const Case cases[] = {
        {R"({"name": "Fx", "particles": {"rate": 1e9, "loop": true}})",
         "scenes/Limits.json: object 'Fx': particles: 'rate': expected a number from 0 to 1000"},
        {R"({"name": "Fx", "particles": {"rate": 1e30}})",
         "scenes/Limits.json: object 'Fx': particles: 'rate': expected a number from 0 to 1000"},
        {R"({"name": "Fx", "particles": {"burst": 1e8, "playOnAwake": true}})",
         "scenes/Limits.json: object 'Fx': particles: 'burst': expected a number from 0 to 1000"},
        {R"({"name": "Fx", "particles": {"lifetime": 1e7}})",
         "scenes/Limits.json: object 'Fx': particles: 'lifetime': expected a number from 0 to 60"},
        {R"({"name": "Fx", "particles": {"order": 1e30}})",
         "scenes/Limits.json: object 'Fx': particles: 'order': expected a number from -100000 to 100000"},
        {R"({"name": "S", "sprite": {"image": "lock", "order": -1e30}})",
         "scenes/Limits.json: object 'S': sprite: 'order': expected a number from -100000 to 100000"},
        {R"({"name": "S", "sprite": {"image": "lock", "size": [1e7, 1]}})",
         "scenes/Limits.json: object 'S': sprite: 'size': expected a number from -1000 to 1000"},
        {R"({"name": "S", "scale": 1e5})",
         "scenes/Limits.json: object 'S': 'scale': expected a number from -100 to 100"},
        {R"({"name": "S", "position": [1e39, 0]})",
         "scenes/Limits.json: object 'S': 'position': expected a number from -1000000 to 1000000"},
        {R"({"name": "T", "text": {"text": "Hi", "size": 3e7}})",
         "scenes/Limits.json: object 'T': text: 'size': expected a number from 0 to 100"},
        {R"({"name": "T", "text": {"text": "Hi", "width": 3e7}})",
         "scenes/Limits.json: object 'T': text: 'width': expected a number from 0 to 1000"},
        {R"({"name": "T", "text": {"text": ")" + std::string(5000, 'a') + R"("}})",
         "scenes/Limits.json: object 'T': text: 'text': longer than 4096 bytes"},
        {R"({"name": "T", "text": {"text": "Hi", "color": [1e30, 0, 0]}})",
         "scenes/Limits.json: object 'T': text: 'color': expected a number from 0 to 1"},
        {R"({"name": "A", "audio": {"volume": 1e6}})",
         "scenes/Limits.json: object 'A': audio: 'volume': expected a number from 0 to 1"},
        {R"({"name": "B", "controllers": [{"type": "GoToNextSceneWithLoadingScript", "fields": {"sceneNumber": 1e12}}]})",
         "scenes/Limits.json: object 'B': field 'sceneNumber': expected a whole number"},
        {R"({"name": "B", "controllers": [{"type": "GoToNextSceneWithLoadingScript", "fields": {"sceneNumber": 4294967296}}]})",
         "scenes/Limits.json: object 'B': field 'sceneNumber': expected a whole number from -1000000 to "
         "1000000"},
        {R"({"name": "B", "controllers": [{"type": "GoToNextSceneWithLoadingScript", "fields": {"hit": "B#-1"}}]})",
         "scenes/Limits.json: object 'B': field 'hit': 'B#-1': expected a part number from 0 to 1000 after "
         "#"},
    };
    for (const Case& c : cases) {
        // Each case gets its own content folder object, so nothing written for one case is there
        // to influence the next.
        ScratchContent content;
        content.scene("Limits", R"({"objects": [)" + c.object + "]}");
        EXPECT_EQ(refusal(content), c.message);
    }
}

// Each value within its limit, and the product not: the budgets hold for the whole scene with
// its prefabs expanded. Each of these once grew to gigabytes or took seconds a frame.
TEST(SceneLimits, WhatMultipliesIsBudgetedForTheWholeScene) {
    // Joins `n` generated objects into the inside of a JSON array. The comma goes before each item
    // except the first, since a trailing comma would make the scene invalid JSON and the refusal
    // would be about that instead.
    auto many = [](int n, const std::function<std::string(int)>& one) {
        std::string out;
        for (int i = 0; i < n; ++i) out += (i ? "," : "") + one(i);
        return out;
    };
    // Numbers the objects so that the expected message can say which one crosses a budget:
    // named("Fx", 25, ...) starts with {"name": "Fx25". `rest` must hold at least one more member,
    // because a comma is written before it.
    auto named = [](const std::string& name, int i, const std::string& rest) {
        return R"({"name": ")" + name + std::to_string(i) + R"(", )" + rest + "}";
    };
    struct Case {
        std::string objects;
        // May be just the beginning of the error; the loop compares that much and no more.
        std::string message;
    };
    // The budgets are running totals, so the object named is the one that goes over. Labels of 280
    // letters count about 1008000 pixels each: eight make 8064000, under the 8388608 allowed, and
    // the ninth, T8, makes 9072000. The `segments` cases meet two checks in turn: 2147483647 fails
    // the range for whole numbers in general, while 900000 and 0 pass that and fail the field's
    // own range of 3 to 96. "W\\n" reaches the file as a JSON escape, so 2000 of them are 4000
    // bytes of text, within the 4096 limit.
    const Case cases[] = {
        // A 4 KB prefab used 5,000 times: 20 MB of objects from a 90 KB scene.
        {many(5000, [](int) { return std::string(R"({"prefab": "Big"})"); }),
         "scenes/Limits.json: prefab 'scenes/prefabs/Big.json': the scene with its prefabs expanded is "
         "larger "
         "than 16 MB"},
        // A count that sizes what is made: the gate's ring of pieces.
        {R"({"name": "G", "controllers": [{"type": "ParentGate", "fields": {"segments": 2147483647}}]})",
         "scenes/Limits.json: object 'G': field 'segments': expected a whole number from -1000000 to "
         "1000000"},
        {R"({"name": "G", "controllers": [{"type": "ParentGate", "fields": {"segments": 900000}}]})",
         "scenes/Limits.json: object 'G': field 'segments': expected a whole number from 3 to 96"},
        {R"({"name": "G", "controllers": [{"type": "ParentGate", "fields": {"segments": 0}}]})",
         "scenes/Limits.json: object 'G': field 'segments': expected a whole number from 3 to 96"},
        {R"({"name": "B", "controllers": [{"type": "GoToNextSceneWithLoadingScript", "fields": {"sceneNumber": 2147483647}}]})",
         "scenes/Limits.json: object 'B': field 'sceneNumber': expected a whole number from -1000000 to "
         "1000000"},
        // One effect at the limits of rate, lifetime and burst, and many small ones.
        {R"({"name": "Fx", "particles": {"rate": 1000, "lifetime": 60, "burst": 1000, "loop": true}})",
         "scenes/Limits.json: object 'Fx': particles: 'rate' x 'lifetime' + 'burst' make up to 61000 live "
         "particles, and the scene's effects 61000; a scene may have 2000"},
        {many(30,
              [&](int i) {
                  // 10 x 8 + 0 is 80 live particles for each effect. Fx0 to Fx24 add up to exactly
                  // 2000, which is still accepted, and Fx25 brings the total to 2080.
                  return named("Fx", i, R"("particles": {"rate": 10, "lifetime": 8, "burst": 0})");
              }),
         "scenes/Limits.json: object 'Fx25': particles: 'rate' x 'lifetime' + 'burst' make up to 80 live "
         "particles, and the scene's effects 2080; a scene may have 2000"},
        // One label at the text limits, and many labels each within its own.
        {R"({"name": "T", "text": {"text": ")" + std::string(4096, 'W') +
             R"(", "size": 100, "width": 1000}})",
         "scenes/Limits.json: object 'T': text: 'text', 'size' and 'width' make a picture of about "},
        {R"({"name": "T", "text": {"text": ")" + repeat("W\\n", 2000) + R"(", "size": 1}})",
         "scenes/Limits.json: object 'T': text: 'text', 'size' and 'width' make a picture of about "},
        {many(
             10,
             [&](int i) { return named("T", i, R"("text": {"text": ")" + std::string(280, 'a') + R"("})"); }),
         "scenes/Limits.json: object 'T8': text: the scene's labels take about 9072000 pixels; a scene's may "
         "take 8388608"},
    };
    for (const Case& c : cases) {
        ScratchContent content;
        // The long `comment` is there for its size: 5000 uses of a little over 4000 bytes come to
        // about 20 MB, past the 16 MB limit, with 5000 objects, below the separate limit of 10000.
        // The prefab is written for each case, though just the first refers to it.
        prefab(content, "Big", R"({"name": "B", "comment": ")" + std::string(4000, 'x') + R"("})");
        content.scene("Limits", R"({"objects": [)" + c.objects + "]}");
        std::string error = refusal(content);
        // Compares a prefix because the messages about a label's picture stop before the pixel
        // count, which is left open. An error shorter than the message is taken whole and so fails
        // the comparison. The printed text is cut because an error may be long.
        EXPECT_EQ(error.substr(0, c.message.size()), c.message) << error.substr(0, 300);
    }
}

// Covers four separate bounds: bracket depth in the JSON text, depth of objects, a prefab that
// contains itself, and the number of objects after expansion. Each fixture has to stay within the
// other bounds, or a different message would come first.
TEST(SceneLimits, NestingAndPrefabsAreBoundedAndCyclesRefused) {
    struct Case {
        std::string objects;
        // Name and JSON of each prefab to write before the load; empty when the scene uses none.
        std::vector<std::pair<std::string, std::string>> prefabs;
        std::string message;
    };
    // Four prefabs of ten children each expand to 11,111 objects.
    std::vector<std::pair<std::string, std::string>> fanOut;
    // Each Fan prefab lists ten copies of the next one, nine with a comma after them and the last
    // without. The expansion is 1 + 10 + 100 + 1000 + 10000 = 11111 objects, so the limit of 10000
    // is crossed among the leaves, at a depth of just five.
    for (int i = 1; i <= 4; ++i)
        fanOut.push_back({"Fan" + std::to_string(i),
                          R"({"name": "F", "children": [)" +
                              repeat(R"({"prefab": "Fan)" + std::to_string(i + 1) + R"("},)", 9) +
                              R"({"prefab": "Fan)" + std::to_string(i + 1) + R"("}]})"});
    // Ends the chain: Fan4 refers to Fan5, and without this file the load would be refused for a
    // missing prefab instead of the object count.
    fanOut.push_back({"Fan5", R"({"name": "Leaf"})"});
    // nested(40) has 79 levels of brackets and the scene around it adds 2, so its 81 stay under
    // the 128 allowed and the object depth is what refuses it. In the Ping and Pong case the cycle
    // is noticed when Ping is reached a second time, below Pong's object, hence the path 'A/B'.
    const Case cases[] = {
        // Deep enough to overflow the stack of a recursive loader.
        {nested(20000), {}, "scenes/Limits.json: nested deeper than 128 levels"},
        {nested(40),
         {},
         "scenes/Limits.json: object '" +
             [] {
                 std::string p = "N";
                 // Adds 32 names to the first, which gives the path of the 33rd object, the first
                 // one beyond the 32 allowed.
                 for (int i = 1; i < 33; ++i) p += "/N";
                 return p;
             }() +
             "': objects nested more than 32 deep"},
        // A prefab that lists itself ten times once expanded to about 10^8 objects.
        {R"({"prefab": "Loop"})",
         {{"Loop", R"({"name": "L", "children": [)" + repeat(R"({"prefab": "Loop"},)", 9) +
                       R"({"prefab": "Loop"}]})"}},
         "scenes/Limits.json: object 'L' (from scenes/prefabs/Loop.json): prefab 'Loop': "
         "scenes/prefabs/Loop.json "
         "includes itself"},
        {R"({"prefab": "Ping"})",
         {{"Ping", R"({"name": "A", "children": [{"prefab": "Pong"}]})"},
          {"Pong", R"({"name": "B", "children": [{"prefab": "Ping"}]})"}},
         "scenes/Limits.json: object 'A/B' (from scenes/prefabs/Ping.json): prefab 'Ping': "
         "scenes/prefabs/Ping.json "
         "includes itself"},
        {R"({"prefab": "Fan1"})", fanOut, "more than 10000 objects in the scene"},
        // A fault inside a prefab names the prefab's file as well as the scene's.
        {R"({"name": "Holder", "children": [{"prefab": "Bad"}]})",
         {{"Bad", R"({"name": "Fx", "particles": {"burst": 1e8}})"}},
         "scenes/Limits.json: object 'Holder/Fx' (from scenes/prefabs/Bad.json): particles: 'burst': "
         "expected a "
         "number from 0 to 1000"},
    };
    for (const Case& c : cases) {
        ScratchContent content;
        for (auto& [name, json] : c.prefabs) prefab(content, name, json);
        content.scene("Limits", R"({"objects": [)" + c.objects + "]}");
        std::string error = refusal(content);
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with "scenes/". Such messages are complete and must match exactly; the others are
        // fragments looked up anywhere in the error, which spares the test from spelling out a
        // long object path.
        if (c.message.rfind("scenes/", 0) == 0)
            EXPECT_EQ(error, c.message);
        else
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// A fault written in a prefab names the prefab's file: these once named only the scene.
TEST(SceneLimits, FaultsInAPrefabNameThePrefab) {
    // The first of each pair is the body of the prefab Bad, the second the expected error. Where
    // the faulty object has no usable name, the prefab's file follows the scene's file and the
    // path given is that of the parent. Where a named object is at fault, the prefab's file
    // follows the object's path.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"name": "P", "children": [5]})",
         "scenes/Limits.json (from scenes/prefabs/Bad.json): every object must be a JSON object"},
        {R"({"name": "P", "children": [{"position": [0, 0]}]})",
         "scenes/Limits.json (from scenes/prefabs/Bad.json): an object under 'Holder/P' has no name"},
        {R"({"position": [0, 0]})",
         "scenes/Limits.json (from scenes/prefabs/Bad.json): an object under 'Holder' has no name"},
        {R"({"name": "P", "children": [{"prefab": "Missing"}]})",
         "scenes/Limits.json: object 'Holder/P' (from scenes/prefabs/Bad.json): prefab "
         "'scenes/prefabs/Missing.json': no such prefab"},
        {nested(40), "(from scenes/prefabs/Bad.json): objects nested more than 32 deep"},
    };
    for (auto& [bad, message] : cases) {
        ScratchContent content;
        prefab(content, "Bad", bad);
        // The prefab sits under Holder so that the expected paths show both parts: 'Holder' comes
        // from the scene, 'P' from the prefab.
        content.scene("Limits", R"({"objects": [{"name": "Holder", "children": [{"prefab": "Bad"}]}]})");
        std::string error = refusal(content);
        if (message.rfind("scenes/", 0) == 0)
            EXPECT_EQ(error, message);
        else
            EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

// Names are refused for their form, whether or not the file exists. Several cases point at
// something real, so a load that merely failed to find a file would not satisfy them.
TEST(SceneLimits, NamesStayInsideTheContentFolder) {
    ScratchContent content;
    // A file just outside the content folder that a crafted name would reach.
    std::ofstream(content.dir() + "/../cookaboo-outside.json") << R"({"name": "Outside"})";
    struct Case {
        std::string object;
        const char* message;
    };
    // From scenes/prefabs, "../../../cookaboo-outside" leads to the file written above, next to
    // the content folder. The sprite "../../assets/sprites/lock" leads out of its folder and back
    // to the `lock` image that other fixtures use, and is refused all the same, as is "./click".
    const Case cases[] = {
        {R"({"name": "S", "sprite": {"image": "../../assets/sprites/lock"}})",
         "scenes/Limits.json: object 'S': sprite: sprite '../../assets/sprites/lock': not a plain name "
         "inside the "
         "content folder"},
        {R"({"name": "S", "image": {"sprite": "/etc/passwd"}})",
         "scenes/Limits.json: object 'S': image: sprite '/etc/passwd': not a plain name inside the content "
         "folder"},
        {R"({"name": "A", "audio": {"clip": "../sounds/click"}})",
         "scenes/Limits.json: object 'A': audio: clip '../sounds/click': not a plain name inside the content "
         "folder"},
        {R"({"name": "A", "controllers": [{"type": "SoundManager", "fields": {"buttonClick": "./click"}}]})",
         "scenes/Limits.json: object 'A': field 'buttonClick': clip './click': not a plain name inside the "
         "content "
         "folder"},
        {R"({"prefab": "../../../cookaboo-outside"})",
         "scenes/Limits.json: prefab '../../../cookaboo-outside': not a plain name inside scenes/prefabs"},
        {R"({"prefab": "/etc/hostname"})",
         "scenes/Limits.json: prefab '/etc/hostname': not a plain name inside scenes/prefabs"},
    };
    for (const Case& c : cases) {
        // The one content folder is reused here, so each case overwrites the scene of the case
        // before it.
        content.scene("Limits", R"({"objects": [)" + c.object + "]}");
        EXPECT_EQ(refusal(content), c.message);
    }
    // The file lies outside the scratch folder, so the test removes it itself. The checks in the
    // loop are EXPECT, not ASSERT, so that a failed case still gets here.
    std::filesystem::remove(content.dir() + "/../cookaboo-outside.json");
}

// A directory, a FIFO or a device where a file should be: a sprite that was a directory once
// crashed the window, /dev/zero grew memory without end, and a FIFO hung the game.
TEST(SceneLimits, WhatIsNotARegularFileIsRefusedNamingIt) {
    // A regression here may show as a test that hangs or eats memory rather than one that fails:
    // opening a FIFO for reading waits for a writer, which this test does not supply, and reading
    // /dev/zero has no end. The kind of file has to be checked before it is opened.
    ScratchContent content;
    // Asset folders of the scratch content's own, so that the test can put things in them.
    fs::path assets = content.dir() + "/assets";
    // fs::remove deletes a single entry, and a link itself rather than what it points to. It has
    // to go before real folders of the same name can be made, so that the odd files below land in
    // those and not in a folder shared with others.
    fs::remove(assets);
    for (const char* kind : {"sprites", "sounds"}) {
        fs::create_directories(assets / kind);
        // Links every source asset into the new folder, so that ordinary names still resolve and
        // the special files added next are the sole difference.
        for (auto& e : fs::directory_iterator(sourceDir() + "/assets/" + kind))
            fs::create_symlink(e.path(), assets / kind / e.path().filename());
    }
    fs::create_directory(assets / "sprites/dir.svg");
    // ASSERT, because without the FIFO the later case would be refused for a missing file and its
    // message would mislead.
    ASSERT_EQ(mkfifo((assets / "sounds/fifo.ogg").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", assets / "sprites/zero.svg");
    fs::create_symlink("/dev/zero", content.dir() + "/scenes/prefabs/Zero.json");
    ASSERT_EQ(mkfifo((content.dir() + "/scenes/Fifo.json").c_str(), 0600), 0);
    fs::create_directory(content.dir() + "/scenes/Dir.json");
    struct Case {
        // An empty `object` means that the scene file itself is the special file, already put in
        // place above.
        std::string scene, object, message;
    };
    const Case cases[] = {
        {"Fifo", "", "scenes/Fifo.json: not a regular file"},
        {"Dir", "", "scenes/Dir.json: not a regular file"},
        {"Limits", R"({"prefab": "Zero"})",
         "scenes/Limits.json: prefab 'scenes/prefabs/Zero.json': not a regular file"},
        {"Limits", R"({"name": "S", "sprite": {"image": "dir"}})",
         "scenes/Limits.json: object 'S': sprite: sprite 'dir': assets/sprites/dir.svg is not a regular "
         "file"},
        {"Limits", R"({"name": "S", "image": {"sprite": "zero"}})",
         "scenes/Limits.json: object 'S': image: sprite 'zero': assets/sprites/zero.svg is not a regular "
         "file"},
        {"Limits", R"({"name": "A", "audio": {"clip": "fifo"}})",
         "scenes/Limits.json: object 'A': audio: clip 'fifo': assets/sounds/fifo.ogg is not a regular file"},
    };
    for (const Case& c : cases) {
        // Fifo.json and Dir.json must not be written over, as they are what is being tested.
        if (!c.object.empty()) content.scene(c.scene, R"({"objects": [)" + c.object + "]}");
        // refusal() is no use here because it loads "Limits", while these cases choose their
        // scene.
        HarnessOptions o;
        o.contentDir = content.dir();
        Harness h(o);
        std::string error;
        EXPECT_FALSE(h.loadByName(c.scene, &error));
        EXPECT_EQ(error, c.message);
    }
}

// A start scene that breaks a limit is a refusal like any other: exit 2 with the message, not a
// crash or a kill by the system.
TEST(SceneLimits, StartSceneBeyondALimitExitsWithTwo) {
    // Runs the game as a process of its own, since the exit code is what matters and a crash would
    // otherwise take the test program down. The scene replaced is the one the game starts with.
    ScratchContent content;
    content.scene("1. MainMenu Scene", R"({"objects": [)" + nested(20000) + "]}");
    GameRun r = runGame("--headless --frames 5 --content '" + content.dir() + "'");
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("scenes/1. MainMenu Scene.json: nested deeper than 128 levels"),
              std::string::npos)
        << r.output;
    // Larger than any scene should be: refused before it is read.
    std::ofstream(content.dir() + "/scenes/1. MainMenu Scene.json")
        << R"({"objects": [{"name": "T", "text": {"text": ")" << std::string(17u << 20, 'a') << R"("}}]})";
    // The text alone is 17 x 2^20 bytes, so the file exceeds 16 MB. It also breaks the limit of
    // 4096 bytes for a text, but the file's size must be reported first.
    r = runGame("--headless --frames 5 --content '" + content.dir() + "'");
    EXPECT_EQ(r.code, 2) << r.output.substr(0, 300);
    EXPECT_NE(r.output.find("scenes/1. MainMenu Scene.json: larger than 16 MB"), std::string::npos)
        << r.output.substr(0, 300);
}

// Sizes at their limits, scaled by their parents, go beyond what an int holds once in pixels:
// they are clamped where they become pixels, and a sprite that large covers the view as a
// merely large one does.
TEST(SceneLimits, SizesBeyondAnyPixelCountDrawLikeLargeOnes) {
    // Returns the bytes of a screenshot of a scene with these objects. One frame is stepped before
    // the request, and the picture is taken during the step after it, so the file can be read once
    // that step returns. The white background would show wherever the sprite failed to cover the
    // view.
    auto shot = [](const std::string& objects) {
        ScratchContent content;
        content.scene("Huge", R"({"background": "#FFFFFF", "objects": [)" + objects + "]}");
        HarnessOptions o;
        o.contentDir = content.dir();
        Harness h(o);
        std::string error;
        EXPECT_TRUE(h.loadByName("Huge", &error)) << error;
        h.step();
        std::string path = h.dataDir() + "/huge.png";
        h.engine().requestScreenshot(path);
        h.step();
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string large = shot(R"({"name": "S", "sprite": {"image": "dough_dim", "size": [20, 20]}})");
    // Guards the comparisons below: if no picture were written, each shot would be empty and they
    // would all be equal.
    ASSERT_GT(large.size(), 1000u);
    // The first sprite is 1000 x 100^3 = 10^9 units wide, the second 1000 x 100^4 = 10^11, which
    // is past an int even before the conversion to pixels. The second's offset of 0.001 is scaled
    // by its three parents to 1000 units, tiny beside its width, so it still covers the view.
    const char* huge[] = {
        R"({"name": "A", "scale": 100, "children": [{"name": "B", "scale": 100, "children": [
             {"name": "S", "scale": 100, "sprite": {"image": "dough_dim", "size": [1000, 1000]}}]}]})",
        R"({"name": "A", "scale": 100, "children": [{"name": "B", "scale": 100, "children": [{"name": "C",
             "scale": 100, "children": [{"name": "S", "scale": [100, 100], "position": [0.001, 0],
             "sprite": {"image": "dough_dim", "size": [1000, 1000]}}]}]}]})",
    };
    // Compared with == inside EXPECT_TRUE so that a failure prints the objects and not the bytes
    // of two pictures.
    for (const char* objects : huge) EXPECT_TRUE(shot(objects) == large) << objects;
}
