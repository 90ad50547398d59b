// Application services that reach outside the game: opening a web or store address and the
// reachability check. Neither sends anything: the address goes to the desktop's opener as one
// argument (never through a shell), and reachability only reads the routing table. In a browser
// the address opens in a new tab and reachability is the browser's online state.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <thread>

#include "EngineImpl.h"
#include "Log.h"
#include "Services.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace {
// Only two shapes of address reach the opener: a store page, market://details?id=PACKAGE with a
// package name of letters, digits, '.' and '_', and a web page, https://HOST[:PORT][/PATH] (a port from 1 to
// 65535), with a host of letters, digits, '.' and '-'. Anything else (other schemes, no host, spaces, control
// or non-ASCII characters such as a right-to-left override) could make the opener do something else.
bool allowedUrl(const std::string& url) {
    if (url.size() > 2048) return false;
    auto all = [](const std::string& s, auto ok) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [&](unsigned char c) { return ok(c); });
    };
    const std::string market = "market://details?id=", web = "https://";
    if (url.rfind(market, 0) == 0)
        return all(url.substr(market.size()),
                   [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '_'; });
    if (url.rfind(web, 0) != 0) return false;
    std::string rest = url.substr(web.size());
    size_t end = rest.find_first_of(":/?#");
    std::string host = rest.substr(0, end);
    if (!all(host, [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-'; }) ||
        host.front() == '.' || host.front() == '-')
        return false;
    std::string tail = end == std::string::npos ? std::string() : rest.substr(end);
    if (!tail.empty() && tail[0] == ':') {
        size_t pathAt = tail.find_first_of("/?#");
        std::string port = tail.substr(1, pathAt == std::string::npos ? std::string::npos : pathAt - 1);
        if (!all(port, [](unsigned char c) { return std::isdigit(c); }) || port.size() > 5 ||
            std::stoi(port) < 1 || std::stoi(port) > 65535)
            return false;
        tail = pathAt == std::string::npos ? std::string() : tail.substr(pathAt);
    }
    static const std::string unsafe = "\"<>\\^`{|}";
    return tail.empty() || all(tail, [](unsigned char c) {
               return c > 0x20 && c < 0x7f && unsafe.find(c) == std::string::npos;
           });
}

#ifdef __EMSCRIPTEN__
// clang-format off
EM_JS(int, openInNewTab, (const char* url), {
    // Opened without "noopener", which would hide whether it opened; the new tab is cut off after.
    const w = window.open(UTF8ToString(url), "_blank");
    if (!w) return 0;
    w.opener = null;
    return 1;
});
EM_JS(int, browserOnline, (), { return navigator.onLine ? 1 : 0; });
// clang-format on
#else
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
#endif
}  // namespace

namespace App {
bool openUrl(const std::string& url) { return openUrlWatched(url)->load() != UrlOpening::Failed; }

UrlAnswer openUrlWatched(const std::string& url) {
    Engine& e = Engine::get();
    auto answer = std::make_shared<std::atomic<UrlOpening>>(UrlOpening::Failed);
    if (!allowedUrl(url)) {
        Log::warn("refused to open an address that is neither a store page nor an https page");
        return answer;
    }
    e.urlsOpened().push_back(url);
    Log::debug("open url: " + url);
    if (!e.windowed()) {  // recorded only
        answer->store(e.options().noUrlOpener ? UrlOpening::Failed : UrlOpening::Opened);
        return answer;
    }
#ifdef __EMSCRIPTEN__
    // A blocked pop-up is a failure the game can tell the grown-up about.
    answer->store(openInNewTab(url.c_str()) ? UrlOpening::Opened : UrlOpening::Failed);
    return answer;
#else
    pid_t pid = 0;
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Log::warn("could not start xdg-open for " + url);
        return answer;
    }
    answer->store(UrlOpening::Pending);
    // Reap it without blocking the frame: the opener exits once it has handed the address over,
    // with a failure when nothing on the machine opens it.
    std::thread([pid, answer] {
        int status = 0;
        bool ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        answer->store(ok ? UrlOpening::Opened : UrlOpening::Failed);
    }).detach();
    return answer;
#endif
}

bool internetReachable() {
    Engine& e = Engine::get();
    if (e.options().offline) return false;
    if (!e.windowed()) return true;
#ifdef __EMSCRIPTEN__
    return browserOnline() != 0;
#else
    return hasDefaultRoute();
#endif
}
}  // namespace App
