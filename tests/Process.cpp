/*
 * Hands command lines to the shell through popen and collects their output and exit code; the
 * public runners add 2>&1, since popen reads only standard output. The other helpers turn a trace
 * into scene names and build the list to compare it with.
 */
#include "Process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "shell/SceneCatalogue.h"

namespace {
// Reading to the end before pclose keeps a talkative child from blocking on a full pipe. The code
// stays -1 if the pipe cannot be opened or the shell is ended by a signal.
GameRun run(const std::string& cmd) {
    GameRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
}  // namespace

GameRun runGame(const std::string& args) { return run(std::string(COOKABOO_BINARY) + " " + args + " 2>&1"); }

GameRun runShell(const std::string& command) { return run(command + " 2>&1"); }

// A process that ignores the first signal is killed 10 seconds later.
GameRun runGameWithin(int seconds, const std::string& args) {
    return run("timeout -k 10 " + std::to_string(seconds) + " " + COOKABOO_BINARY + " " + args + " 2>&1");
}

std::vector<std::string> tracedScenes(const std::string& output) {
    std::vector<std::string> out;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("scene: ", 0) == 0) out.push_back(line.substr(7));
    return out;
}

// Roads of scenes 1 and 2 give name 1, the loading scene, name 2; nothing precedes the first.
std::vector<std::string> throughLoading(const std::vector<int>& road) {
    std::vector<std::string> names;
    for (size_t i = 0; i < road.size(); ++i) {
        if (i > 0) names.push_back(SceneCatalogue::kLoadingScene);
        names.push_back(SceneCatalogue::name(road[i]));
    }
    return names;
}

TempDir::TempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "cookaboo-test-XXXXXX").string();
    // An empty path marks failure, and the destructor then removes nothing.
    path = mkdtemp(t.data()) ? t : "";
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}
