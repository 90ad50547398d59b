#include "SettingsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "Files.h"
#include "Log.h"

namespace fs = std::filesystem;

namespace {

const char* kFileName = "settings.json";
// Held by the first copy of the game on a data directory for as long as it runs.
const char* kPresenceLock = "cookaboo.lock";
// Held by whichever copy is writing, from reading the file on disk to the rename.
const char* kWriteLock = "settings.json.lock";
// How long a write in play waits for another copy's write to finish (each takes milliseconds):
// no longer than a frame. A change that misses the lock waits in memory for a later try.
constexpr int kLockTries = 3;
// At exit the last changes are worth waiting for a little longer.
constexpr int kLockTriesAtExit = 200;
constexpr auto kLockPause = std::chrono::milliseconds(10);
constexpr auto kRetryPause = std::chrono::seconds(1);

void warnOnce(bool& warned, const std::string& line) {
    if (warned) return;
    warned = true;
    Log::warn(line);
}

// The file is a few hundred bytes; anything far larger is not the game's.
constexpr std::size_t kMaxFileBytes = 1u << 20;

// Reads the whole file; false when it cannot be opened or read, is not a regular file or is far
// too large.
bool readFile(const std::string& path, std::string& out, std::string& why) {
    return Files::readRegular(path, kMaxFileBytes, out, why);
}

// A flat object of values that fit an int. False when the text is not a JSON object at all; a
// value of another type or out of range is left out alone and named in `dropped`.
bool parseSettings(const std::string& text, std::map<std::string, int>& out,
                   std::vector<std::string>* dropped) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    std::map<std::string, int> values;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const nlohmann::json& v = it.value();
        bool fits = false;
        long long n = 0;
        if (v.is_number_unsigned()) {
            fits = v.get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX);
            n = fits ? static_cast<long long>(v.get<unsigned long long>()) : 0;
        } else if (v.is_number_integer()) {
            n = v.get<long long>();
            fits = n >= INT_MIN && n <= INT_MAX;
        }
        if (fits)
            values[it.key()] = static_cast<int>(n);
        else if (dropped)
            dropped->push_back(it.key());
    }
    out = std::move(values);
    return true;
}

// An exclusive lock on DIR/NAME; -1 when another process holds it (after waiting `tries` times,
// errno EWOULDBLOCK) or the lock file cannot be made (errno says why).
int lockFile(const std::string& dir, const char* name, int tries) {
    int fd = ::open((fs::path(dir) / name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return -1;
    for (int i = 0; i < tries; ++i) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (i + 1 < tries) std::this_thread::sleep_for(kLockPause);
    }
    int err = errno;
    ::close(fd);
    errno = err;
    return -1;
}

void unlockFile(int fd) {
    if (fd < 0) return;
    ::flock(fd, LOCK_UN);
    ::close(fd);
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
    presenceFd_ = lockFile(dir_, kPresenceLock, 1);
    int err = errno;
    bool readOnly = false;
    if (presenceFd_ < 0 && err == EWOULDBLOCK) {
        Log::warn("settings: another copy of the game is using " + dir_ +
                  "; this copy puts only its own changes on top of what is on disk");
    } else if (presenceFd_ < 0) {
        // Nothing can be written here: the settings on disk are read, and changes kept for this run.
        readOnly = true;
        warnOnce(warned_, "settings: " + dir_ +
                              (err == EACCES || err == EROFS || err == EPERM
                                   ? std::string(" is read-only")
                                   : " cannot be written (" + std::string(std::strerror(err)) + ")") +
                              "; settings are kept for this run only");
    }
    load();
    if (readOnly) dir_.clear();
}

SettingsStore::~SettingsStore() {
    if (!changed_.empty()) save(kLockTriesAtExit);
    unlockFile(presenceFd_);
}

bool SettingsStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

int SettingsStore::getInt(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void SettingsStore::setInt(const std::string& key, int value) {
    values_[key] = value;
    changed_[key] = value;
    if (!dir_.empty()) save(kLockTries);
}

void SettingsStore::retry() {
    if (changed_.empty() || dir_.empty()) return;
    auto now = std::chrono::steady_clock::now();
    if (now - lastTry_ < kRetryPause) return;
    save(kLockTries);
}

void SettingsStore::load() {
    std::error_code ec;
    auto st = fs::symlink_status(file_, ec);
    if (ec || !fs::exists(st)) return;  // first run

    // A file that cannot be read (permissions, a directory in its place, a failing disk) may be
    // perfectly good: leave it for a person to put right and run on the defaults.
    std::string text, why;
    if (!readFile(file_, text, why)) {
        warnOnce(warned_, "settings: " + file_ + " cannot be read (" + why +
                              "); it is left as it is and settings are kept for this run only");
        dir_.clear();
        return;
    }
    std::vector<std::string> dropped;
    if (parseSettings(text, values_, &dropped)) {
        for (auto& key : dropped)
            Log::warn("settings: " + file_ + ": '" + key + "' is not a whole number that fits; left out");
        return;
    }

    // Keep the bad file for a person to look at rather than overwrite it; if it cannot be moved
    // aside, leave it alone and run from memory.
    values_.clear();
    std::string aside = asideName(file_);
    if (aside.empty() || std::rename(file_.c_str(), aside.c_str()) != 0) {
        warnOnce(warned_, "settings: " + file_ +
                              " is corrupt and cannot be moved aside; settings are kept for this run only");
        dir_.clear();
        return;
    }
    Log::warn("settings: " + file_ + " is corrupt; kept as " + aside + " and replaced");
    save(kLockTries);
}

// Under the write lock: what is on disk now (another copy may have written since this one read
// it), with this copy's changes on top.
bool SettingsStore::save(int lockTries) {
    if (dir_.empty()) return true;
    lastTry_ = std::chrono::steady_clock::now();
    int lock = lockFile(dir_, kWriteLock, lockTries);
    if (lock < 0) {
        int err = errno;
        warnOnce(warned_, "settings: cannot lock " + (fs::path(dir_) / kWriteLock).string() + " (" +
                              std::strerror(err) + "); settings are kept in memory and written later");
        return false;
    }
    std::map<std::string, int> merged = values_;
    std::string text, why;
    std::error_code ec;
    if (fs::is_regular_file(fs::status(file_, ec)) && readFile(file_, text, why) &&
        parseSettings(text, merged, nullptr)) {
        for (auto& [k, v] : changed_) merged[k] = v;
    } else {
        merged = values_;  // missing or unreadable now: this copy's view is the best there is
    }
    bool ok = writeFile(merged);
    unlockFile(lock);
    if (ok) {
        values_ = std::move(merged);
        changed_.clear();
    }
    return ok;
}

bool SettingsStore::writeFile(const std::map<std::string, int>& values) const {
    std::string text;
    try {
        nlohmann::json j(values);
        text = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    } catch (const std::exception& e) {
        warnOnce(warned_, std::string("settings: cannot encode settings: ") + e.what());
        return false;
    }

    // A temporary of this process's own: another copy's rename can never publish it half-written.
    std::string tmp = file_ + ".tmp." + std::to_string(::getpid());
    auto fail = [&](const std::string& what) {
        int err = errno;
        ::unlink(tmp.c_str());
        warnOnce(warned_, "settings: cannot write " + file_ + " (" + what + ": " + std::strerror(err) +
                              "); settings are kept in memory");
        return false;
    };

    // Temporaries are only made under the write lock, so any that is there now was left by a
    // killed write; start afresh, never through a symlink.
    std::error_code ec;
    const std::string stale = fs::path(file_).filename().string() + ".tmp";
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(stale, 0) == 0) ::unlink(it->path().c_str());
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
