#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "Log.h"
#include "SettingsStore.h"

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
        EXPECT_FALSE(fs::exists(file() + ".tmp"));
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
        "{\"Video1\": 1.5}",
        "{\"Video1\": \"1\"}",
        "{\"Video1\": true}",
        "{\"Video1\": {\"x\": 1}}",
        "{\"Video1\": 4294967296}",
        "{\"Video1\": -2147483649}",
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

TEST_F(SettingsTest, SettingsPathThatIsNotAFileIsMovedAside) {
    fs::create_directories(file() + "/inner");
    SettingsStore s(dir);
    EXPECT_TRUE(fs::is_directory(file() + ".corrupt/inner"));
    EXPECT_TRUE(fs::is_regular_file(file()));
    s.setInt("a", 2);
    EXPECT_EQ(SettingsStore(dir).getInt("a"), 2);
}

TEST_F(SettingsTest, LeftOverTemporaryIsIgnoredAndReplaced) {
    {
        SettingsStore s(dir);
        s.setInt("Video2", 1);
    }
    write(file() + ".tmp", "{\"Video2\": 0, \"half");  // a write that was killed
    // A temporary that points elsewhere must not lead the write out of the directory.
    std::string victim = root + "/victim";
    write(victim, "untouched");
    SettingsStore s(dir);
    EXPECT_EQ(s.getInt("Video2"), 1);
    EXPECT_TRUE(Log::lines().empty());
    s.setInt("Video1", 1);
    EXPECT_FALSE(fs::exists(file() + ".tmp"));
    fs::create_symlink(victim, file() + ".tmp");
    s.setInt("Video1", 2);
    EXPECT_EQ(read(victim), "untouched");
    EXPECT_FALSE(fs::exists(fs::symlink_status(file() + ".tmp")));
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
        fs::create_directories(file() + ".tmp/blocker");  // cannot write the temporary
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

}  // namespace
