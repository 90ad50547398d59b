#include "InstallPaths.h"

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The folder of the running executable, with symbolic links resolved; empty when unknown.
fs::path executableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

// Whether the executable is the one in the build folder it was built in: only there may it read
// the sources. An installed copy, or a copy of the program alone, never looks there.
bool inItsBuildTree(const fs::path& exe) {
    std::error_code ec;
    return !exe.empty() && fs::equivalent(exe, COOKABOO_BUILD_DIR, ec);
}

// The first candidate that holds `marker`, or nothing.
std::string firstHolding(const std::vector<fs::path>& candidates, const fs::path& marker) {
    std::error_code ec;
    for (const auto& c : candidates)
        if (!c.empty() && fs::exists(c / marker, ec)) return fs::weakly_canonical(c, ec).string();
    return {};
}
}  // namespace

namespace InstallPaths {
std::string contentDir() {
    fs::path exe = executableDir();
    if (exe.empty()) return {};
    std::vector<fs::path> candidates = {exe / COOKABOO_DATA_FROM_BINARY};  // installed
    if (inItsBuildTree(exe)) candidates.push_back(COOKABOO_SOURCE_DIR);
    return firstHolding(candidates, fs::path("scenes") / "LoadingScene.json");
}

std::string localeDir() {
    fs::path exe = executableDir();
    if (exe.empty()) return {};
    std::vector<fs::path> candidates = {exe / COOKABOO_LOCALE_FROM_BINARY};
    if (inItsBuildTree(exe)) candidates.push_back(exe / "locale");
    // English always ships, so its catalogue marks a tree of catalogues.
    return firstHolding(candidates, fs::path("en") / "LC_MESSAGES" / "cookaboo.mo");
}
}  // namespace InstallPaths
