#include "SettingsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "Log.h"

namespace fs = std::filesystem;

namespace {

const char* kFileName = "settings.json";

void warnOnce(bool& warned, const std::string& line) {
    if (warned) return;
    warned = true;
    Log::warn(line);
}

// Reads the whole file; false when it cannot be opened or read.
bool readFile(const std::string& path, std::string& out, std::string& why) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        why = std::strerror(errno);
        return false;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    bool ok = !std::ferror(f);
    if (!ok) why = std::strerror(errno);
    std::fclose(f);
    return ok;
}

// A flat object of values that fit an int; anything else means the file is not ours to trust.
bool parseSettings(const std::string& text, std::map<std::string, int>& out) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    std::map<std::string, int> values;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const nlohmann::json& v = it.value();
        long long n;
        if (v.is_number_unsigned()) {
            auto u = v.get<unsigned long long>();
            if (u > static_cast<unsigned long long>(INT_MAX)) return false;
            n = static_cast<long long>(u);
        } else if (v.is_number_integer()) {
            n = v.get<long long>();
        } else {
            return false;
        }
        if (n < INT_MIN || n > INT_MAX) return false;
        values[it.key()] = static_cast<int>(n);
    }
    out = std::move(values);
    return true;
}

// The first free name of settings.json.corrupt, settings.json.corrupt-1, -2, ...
std::string asideName(const std::string& file) {
    std::error_code ec;
    std::string base = file + ".corrupt";
    if (!fs::exists(fs::symlink_status(base, ec))) return base;
    for (int i = 1; i < 100000; ++i) {
        std::string name = base + "-" + std::to_string(i);
        if (!fs::exists(fs::symlink_status(name, ec))) return name;
    }
    return {};
}

}  // namespace

SettingsStore::SettingsStore(std::string dir) : dir_(std::move(dir)) {
    if (dir_.empty()) return;
    file_ = (fs::path(dir_) / kFileName).string();
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec) {
        warnOnce(warned_, "settings: cannot create " + dir_ + " (" + ec.message() +
                              "); settings are kept for this run only");
        return;
    }
    load();
}

bool SettingsStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

int SettingsStore::getInt(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void SettingsStore::setInt(const std::string& key, int value) {
    values_[key] = value;
    if (!dir_.empty()) save();
}

void SettingsStore::load() {
    std::error_code ec;
    auto st = fs::symlink_status(file_, ec);
    if (ec || !fs::exists(st)) return;  // first run

    std::string text, why;
    bool readable = fs::is_regular_file(fs::status(file_, ec)) && readFile(file_, text, why);
    if (readable && parseSettings(text, values_)) return;

    // Keep the bad file for a person to look at rather than overwrite it; if it cannot be moved
    // aside, leave it alone and run from memory.
    values_.clear();
    std::string aside = asideName(file_);
    if (aside.empty() || std::rename(file_.c_str(), aside.c_str()) != 0) {
        warnOnce(warned_, "settings: " + file_ + " is " + (readable ? "corrupt" : "unreadable") +
                              " and cannot be moved aside; settings are kept for this run only");
        dir_.clear();
        return;
    }
    Log::warn("settings: " + file_ + " is " + (readable ? "corrupt" : "unreadable") + "; kept as " + aside +
              " and replaced");
    save();
}

bool SettingsStore::save() const {
    if (dir_.empty()) return true;
    std::string text;
    try {
        nlohmann::json j(values_);
        text = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    } catch (const std::exception& e) {
        warnOnce(warned_, std::string("settings: cannot encode settings: ") + e.what());
        return false;
    }

    std::string tmp = file_ + ".tmp";
    auto fail = [&](const std::string& what) {
        int err = errno;
        ::unlink(tmp.c_str());
        warnOnce(warned_, "settings: cannot write " + file_ + " (" + what + ": " + std::strerror(err) +
                              "); settings are kept in memory");
        return false;
    };

    // A temporary left by a killed write is stale; start it afresh, never through a symlink.
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return fail("open");
    FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        ::close(fd);
        return fail("open");
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 &&
              ::fsync(::fileno(f)) == 0;
    int err = errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        errno = err;
        return fail("write");
    }
    if (std::rename(tmp.c_str(), file_.c_str()) != 0) return fail("rename");

    // Make the rename itself durable. Some filesystems refuse fsync on a directory; the data is
    // already in place then, so that is not worth a warning.
    int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::string SettingsStore::defaultDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "cookaboo").string();
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return (fs::path(home) / ".local" / "share" / "cookaboo").string();
    return {};
}
