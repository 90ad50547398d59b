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
    std::vector<fs::path> candidates;
    if (fs::path exe = executableDir(); !exe.empty()) {
        candidates.push_back(exe / COOKABOO_DATA_FROM_BINARY);  // installed
        candidates.push_back(exe.parent_path());                // build/ inside the source tree
        candidates.push_back(exe);
    }
#ifdef COOKABOO_SOURCE_DIR
    candidates.push_back(COOKABOO_SOURCE_DIR);  // a build tree elsewhere
#endif
    std::error_code ec;
    candidates.push_back(fs::current_path(ec));
    std::string dir = firstHolding(candidates, fs::path("scenes") / "LoadingScene.json");
    return dir.empty() ? "." : dir;
}

std::string localeDir() {
    fs::path exe = executableDir();
    if (exe.empty()) return {};
    // English always ships, so its catalogue marks a tree of catalogues.
    return firstHolding({exe / COOKABOO_LOCALE_FROM_BINARY, exe / "locale"},
                        fs::path("en") / "LC_MESSAGES" / "cookaboo.mo");
}
}  // namespace InstallPaths
