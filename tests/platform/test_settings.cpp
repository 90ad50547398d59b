#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "Log.h"
#include "SettingsStore.h"
#include "tests/Process.h"

namespace fs = std::filesystem;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/cookaboo-settings-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        dir = root + "/data";
        Log::clear();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    std::string file() const { return dir + "/settings.json"; }
    // This process's temporary.
    std::string tmp() const { return file() + ".tmp." + std::to_string(getpid()); }
    // Any temporary, of any process.
    bool anyTemporary() const {
        std::error_code ec;
        for (auto& e : fs::directory_iterator(dir, ec))
            if (e.path().filename().string().rfind("settings.json.tmp", 0) == 0) return true;
        return false;
    }

    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The file on disk must be a complete flat object of integers.
    static nlohmann::json parsed(const std::string& path) {
        nlohmann::json j = nlohmann::json::parse(read(path), nullptr, false);
        EXPECT_TRUE(j.is_object()) << path << ": " << read(path);
        return j;
    }
    static int warnings(const std::string& needle) {
        int n = 0;
        for (const auto& l : Log::lines())
            if (l.rfind("warning: ", 0) == 0 && l.find(needle) != std::string::npos) ++n;
        return n;
    }

    std::string root, dir;
};

TEST_F(SettingsTest, ValuesSurviveIntoANewStoreAndAbsentKeysReadZero) {
    {
        SettingsStore s(dir);  // creates the missing directory
        EXPECT_EQ(s.filePath(), file());
        EXPECT_FALSE(s.hasKey("Video1"));
        EXPECT_EQ(s.getInt("Video1"), 0);
        s.setInt("Video1", 1);
        s.setInt("Consent", 0);
        s.setInt("low", INT_MIN);
        s.setInt("high", INT_MAX);
        s.setInt("Video1", 7);  // overwrites
    }
    SettingsStore t(dir);
    EXPECT_EQ(t.getInt("Video1"), 7);
    EXPECT_TRUE(t.hasKey("Consent"));
    EXPECT_EQ(t.getInt("Consent"), 0);
    EXPECT_EQ(t.getInt("low"), INT_MIN);
    EXPECT_EQ(t.getInt("high"), INT_MAX);
    EXPECT_FALSE(t.hasKey("IsWeRated"));
    EXPECT_EQ(t.getInt("IsWeRated"), 0);
    EXPECT_EQ(t.all().size(), 4u);
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(SettingsTest, EveryWriteLeavesACompleteFileAndNoTemporary) {
    SettingsStore s(dir);
    for (int i = 0; i < 5; ++i) {
        s.setInt("k" + std::to_string(i), i * 10);
        EXPECT_FALSE(anyTemporary());
        nlohmann::json j = parsed(file());
        EXPECT_EQ(j.size(), static_cast<size_t>(i + 1));
        EXPECT_EQ(j["k" + std::to_string(i)], i * 10);
    }
}

TEST_F(SettingsTest, CorruptFileIsKeptAsideAndReplaced) {
    const std::string cases[] = {
        std::string("\x00\xff\x13garbage\x80", 12),
        "",
        "{\"Video1\": 1",  // cut short
        "[1, 2]",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        fs::remove_all(dir);
        fs::create_directories(dir);
        write(file(), bytes);
        Log::clear();

        SettingsStore s(dir);
        EXPECT_TRUE(s.all().empty());
        EXPECT_EQ(read(file() + ".corrupt"), bytes);
        EXPECT_EQ(parsed(file()), nlohmann::json::object());
        ASSERT_EQ(Log::lines().size(), 1u);
        EXPECT_EQ(Log::lines()[0], "warning: settings: " + file() + " is corrupt; kept as " + file() +
                                       ".corrupt and replaced");
        s.setInt("Video1", 1);
        EXPECT_EQ(SettingsStore(dir).getInt("Video1"), 1);
    }
}

// One value of the wrong type once cost every value; now it is left out alone, and the file stays
// as it is until the next write.
TEST_F(SettingsTest, WrongTypedValueIsDroppedAloneAndTheOthersStay) {
    const char* bad[] = {"1.0",        "1.5", "\"1\"",      "true",       "null",
                         "{\"x\": 1}", "[1]", "4294967296", "-2147483649"};
    for (const char* v : bad) {
        SCOPED_TRACE(v);
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string bytes = std::string("{\"ConsentSet\": 1, \"Video1\": ") + v + ", \"Video2\": 1}";
        write(file(), bytes);
        Log::clear();

        SettingsStore s(dir);
        EXPECT_EQ(s.all(), (std::map<std::string, int>{{"ConsentSet", 1}, {"Video2", 1}}));
        EXPECT_EQ(read(file()), bytes);
        EXPECT_FALSE(fs::exists(file() + ".corrupt"));
        ASSERT_EQ(Log::lines().size(), 1u);
        EXPECT_EQ(Log::lines()[0],
                  "warning: settings: " + file() + ": 'Video1' is not a whole number that fits; left out");
        s.setInt("IsWeRated", 1);
        EXPECT_EQ(parsed(file()), (nlohmann::json{{"ConsentSet", 1}, {"IsWeRated", 1}, {"Video2", 1}}));
    }
}

TEST_F(SettingsTest, EarlierCorruptCopiesAreNotOverwritten) {
    fs::create_directories(dir);
    write(file() + ".corrupt", "first");
    write(file() + ".corrupt-1", "second");
    write(file(), "third");
    SettingsStore s(dir);
    EXPECT_EQ(read(file() + ".corrupt"), "first");
    EXPECT_EQ(read(file() + ".corrupt-1"), "second");
    EXPECT_EQ(read(file() + ".corrupt-2"), "third");
    EXPECT_EQ(warnings("kept as " + file() + ".corrupt-2 and replaced"), 1);
}

// A file that cannot be read may hold a parent's answers: it was once replaced, now it is left
// alone and the game runs on the defaults. Root reads any file, so a directory stands in for
// one without permission; a directory cannot be read by anyone.
TEST_F(SettingsTest, UnreadableFileIsLeftInPlaceAndTheGameRunsOnDefaults) {
    // Each is left as it is: a directory, a FIFO (which once could hang the read), a device, and a
    // file far larger than settings ever are (once read whole, found corrupt and moved aside).
    const std::pair<const char*, std::function<void(const std::string&)>> cases[] = {
        {"a directory", [](const std::string& f) { fs::create_directories(f + "/inner"); }},
        {"a FIFO", [](const std::string& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }},
        {"a link to a device", [](const std::string& f) { fs::create_symlink("/dev/zero", f); }},
        {"64 MB", [](const std::string& f) { fs::resize_file((write(f, "{"), f), 64u << 20); }},
    };
    for (auto& [what, make] : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        Log::clear();
        make(file());
        auto before = fs::symlink_status(file()).type();
        SettingsStore s(dir);
        EXPECT_TRUE(s.all().empty()) << what;
        s.setInt("a", 2);
        EXPECT_EQ(s.getInt("a"), 2);
        EXPECT_EQ(fs::symlink_status(file()).type(), before) << what;
        EXPECT_FALSE(fs::exists(file() + ".corrupt")) << what;
        EXPECT_FALSE(anyTemporary());
        EXPECT_EQ(warnings("settings: " + file() + " cannot be read"), 1) << what;
        EXPECT_EQ(warnings("left as it is and settings are kept for this run only"), 1) << what;
    }
}

// Another copy holding the write lock once stalled every write for two seconds, and the change
// was never written, not even at exit.
TEST_F(SettingsTest, AChangeThatMeetsAHeldLockWaitsInMemoryAndIsWrittenLater) {
    fs::create_directories(dir);
    auto holdLock = [&] {
        int fd = ::open((dir + "/settings.json.lock").c_str(), O_RDWR | O_CREAT, 0644);
        EXPECT_EQ(::flock(fd, LOCK_EX), 0);
        return fd;
    };
    std::optional<SettingsStore> s(std::in_place, dir);
    s->setInt("Consent", 1);
    int lock = holdLock();
    auto began = std::chrono::steady_clock::now();
    s->setInt("Video1", 1);
    // Far below the stall it was; a frame's worth is what it waits.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(1000));
    EXPECT_EQ(s->getInt("Video1"), 1);
    EXPECT_TRUE(s->pending());
    EXPECT_FALSE(parsed(file()).contains("Video1"));
    s->retry();  // still held
    EXPECT_TRUE(s->pending());
    ::close(lock);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    s->retry();
    EXPECT_FALSE(s->pending());
    EXPECT_EQ(parsed(file()), (nlohmann::json{{"Consent", 1}, {"Video1", 1}}));

    lock = holdLock();
    s->setInt("Video2", 1);
    ::close(lock);
    s.reset();  // the end of the game
    EXPECT_EQ(parsed(file()), (nlohmann::json{{"Consent", 1}, {"Video1", 1}, {"Video2", 1}}));
    EXPECT_EQ(warnings("settings: cannot lock"), 1);
}

// A folder nothing can be written in (root included) is called what it is, not another copy.
TEST_F(SettingsTest, AReadOnlyFolderSaysSo) {
    SettingsStore s("/sys/kernel");
    s.setInt("a", 1);
    EXPECT_EQ(s.getInt("a"), 1);
    EXPECT_EQ(warnings("settings: /sys/kernel is read-only; settings are kept for this run only"), 1);
    EXPECT_EQ(warnings("another copy"), 0);
    EXPECT_EQ(Log::lines().size(), 1u);
}

TEST_F(SettingsTest, LeftOverTemporaryIsIgnoredAndReplaced) {
    {
        SettingsStore s(dir);
        s.setInt("Video2", 1);
    }
    write(file() + ".tmp", "{\"Video2\": 0, \"half");        // a write that was killed
    write(file() + ".tmp.99999", "{\"Video2\": 0, \"half");  // another copy's
    // A temporary that points elsewhere must not lead the write out of the directory.
    std::string victim = root + "/victim";
    write(victim, "untouched");
    SettingsStore s(dir);
    EXPECT_EQ(s.getInt("Video2"), 1);
    EXPECT_TRUE(Log::lines().empty());
    s.setInt("Video1", 1);
    EXPECT_FALSE(anyTemporary());
    fs::create_symlink(victim, tmp());
    s.setInt("Video1", 2);
    EXPECT_EQ(read(victim), "untouched");
    EXPECT_FALSE(anyTemporary());
    EXPECT_EQ(SettingsStore(dir).getInt("Video1"), 2);
}

TEST_F(SettingsTest, EmptyDirectoryKeepsValuesInMemoryOnly) {
    SettingsStore s("");
    s.setInt("Consent", 1);
    EXPECT_EQ(s.getInt("Consent"), 1);
    EXPECT_TRUE(s.filePath().empty());
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(SettingsTest, FailingDiskWarnsOnceAndKeepsValuesInMemory) {
    // Root ignores permissions, so both failures are made with files in the way.
    write(root + "/plain", "x");
    {
        SettingsStore s(root + "/plain/data");  // cannot create the directory
        s.setInt("a", 1);
        s.setInt("a", 2);
        EXPECT_EQ(s.getInt("a"), 2);
        EXPECT_EQ(warnings("settings: "), 1);
    }
    Log::clear();
    {
        fs::create_directories(tmp() + "/blocker");  // cannot write the temporary
        SettingsStore s(dir);
        s.setInt("a", 1);
        s.setInt("b", 2);
        EXPECT_EQ(s.getInt("a"), 1);
        EXPECT_EQ(s.getInt("b"), 2);
        EXPECT_EQ(warnings("settings: cannot write " + file()), 1);
        EXPECT_FALSE(fs::exists(file()));
    }
}

TEST_F(SettingsTest, DefaultDirFollowsTheDataHome) {
    auto saved = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    struct Case {
        const char* xdg;
        const char* home;
        std::string expect;
    } cases[] = {
        {"/data/xdg", "/home/kid", "/data/xdg/cookaboo"},
        {"relative/xdg", "/home/kid", "/home/kid/.local/share/cookaboo"},
        {"", "/home/kid", "/home/kid/.local/share/cookaboo"},
        {nullptr, "/home/kid", "/home/kid/.local/share/cookaboo"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(SettingsStore::defaultDir(), c.expect)
            << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
    }
    xdg ? setenv("XDG_DATA_HOME", xdg->c_str(), 1) : unsetenv("XDG_DATA_HOME");
    home ? setenv("HOME", home->c_str(), 1) : unsetenv("HOME");
}

TEST_F(SettingsTest, KilledWriterLeavesACompleteFile) {
    {
        SettingsStore s(dir);
        s.setInt("n", 0);
    }
    int lastSeen = 0;
    for (int round = 0; round < 6; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            SettingsStore s(dir);
            for (int n = s.getInt("n") + 1;; ++n) {
                s.setInt("n", n);
                s.setInt("pad" + std::to_string(n % 50), n);  // vary the file's length
            }
        }
        // Kill only once the child is visibly writing, so a slow machine still tests something.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            nlohmann::json j = nlohmann::json::parse(read(file()), nullptr, false);
            if (j.is_object() && j.value("n", 0) > lastSeen) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + 5 * round));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));

        nlohmann::json j = parsed(file());
        ASSERT_TRUE(j.contains("n") && j["n"].is_number_integer());
        EXPECT_GT(j["n"].get<int>(), lastSeen);
        lastSeen = j["n"].get<int>();
        Log::clear();
        EXPECT_EQ(SettingsStore(dir).getInt("n"), lastSeen);
        EXPECT_TRUE(Log::lines().empty());
    }
}

// Two copies on one data directory: each once rewrote the whole set it had read at start, so an
// unlock won in one was lost by the other's next write.
TEST_F(SettingsTest, TwoCopiesOnOneDirectoryKeepEachOthersChanges) {
    SettingsStore first(dir);
    first.setInt("ConsentSet", 1);
    EXPECT_TRUE(Log::lines().empty());

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        SettingsStore second(dir);  // reads ConsentSet 1
        second.setInt("Video2", 1);
        bool told = false;
        for (auto& l : Log::lines())
            told = told || l.find("another copy of the game is using " + dir) != std::string::npos;
        _exit(told ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the second copy says in its log that it shares the directory";

    first.setInt("Video1", 1);  // knows nothing of Video2
    EXPECT_EQ(parsed(file()), (nlohmann::json{{"ConsentSet", 1}, {"Video1", 1}, {"Video2", 1}}));
    EXPECT_EQ(first.getInt("Video2"), 1);
    EXPECT_FALSE(anyTemporary());
}

// The same with the game itself as the second copy: a dish unlocked there survives the first
// copy's next write.
TEST_F(SettingsTest, TheGameAsASecondCopyKeepsItsUnlock) {
    SettingsStore first(dir);
    first.setInt("IsWeRated", 1);
    GameRun r = runGame("--headless --trace --autoplay sushi --data-dir '" + dir + "'");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("another copy of the game is using " + dir), std::string::npos) << r.output;
    first.setInt("Video2", 1);
    nlohmann::json j = parsed(file());
    EXPECT_EQ(j.value("Video1", 0), 1) << j.dump();
    EXPECT_EQ(j.value("Video2", 0), 1);
    EXPECT_EQ(j.value("IsWeRated", 0), 1);
}

}  // namespace
