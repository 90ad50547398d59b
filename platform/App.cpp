// Application services that reach outside the game: opening a web or store address and the
// reachability check. Neither sends anything: the address goes to the desktop's opener as one
// argument (never through a shell), and reachability only reads the routing table.
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>
#include <fstream>
#include <sstream>

#include "EngineImpl.h"
#include "Log.h"
#include "Services.h"

extern char** environ;

namespace {
bool allowedUrl(const std::string& url) {
    static const char* schemes[] = {"market:", "http://", "https://"};
    bool ok = false;
    for (const char* s : schemes) ok = ok || url.rfind(s, 0) == 0;
    if (!ok || url.size() > 2048) return false;
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7f) return false;  // no spaces or control characters
    return true;
}

// A default route on an interface that is up: the machine could reach the internet.
bool hasDefaultRoute() {
    std::ifstream in("/proc/net/route");
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream ss(line);
        std::string iface, dest, gateway, flags;
        ss >> iface >> dest >> gateway >> flags;
        unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
        if (dest == "00000000" && (f & 0x1) && iface != "lo") return true;
    }
    return false;
}
}  // namespace

namespace App {
bool openUrl(const std::string& url) {
    Engine& e = Engine::get();
    if (!allowedUrl(url)) {
        Log::debug("refused to open '" + url + "': only market:, http: and https: addresses are opened");
        return false;
    }
    e.urlsOpened().push_back(url);
    Log::debug("open url: " + url);
    if (!e.windowed()) return true;  // recorded only
    pid_t pid = 0;
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Log::warn("could not start xdg-open for " + url);
        return false;
    }
    // Reap it without blocking the frame: the opener exits at once after handing over.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

bool internetReachable() {
    Engine& e = Engine::get();
    if (e.options().offline) return false;
    if (!e.windowed()) return true;
    return hasDefaultRoute();
}
}  // namespace App
