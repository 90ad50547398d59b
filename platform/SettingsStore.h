// Persistent integers by key, in one file. Every write goes to a temporary file of this process
// that is flushed and renamed over the old one, so a crash or a kill never leaves it half-written.
// Two copies of the game may share a data directory: each write takes a lock on it, reads what is
// on disk and puts only this copy's changes on top, so neither loses what the other wrote. A
// value of the wrong type is dropped alone; a file that is not JSON is kept aside and replaced; a
// file that cannot be read is left alone and the game runs on its defaults. Nothing here ever
// throws or aborts.
#pragma once

#include <chrono>
#include <map>
#include <string>

class SettingsStore {
public:
    // `dir` is created when missing. An empty dir keeps the settings in memory only.
    explicit SettingsStore(std::string dir);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    bool hasKey(const std::string& key) const;
    int getInt(const std::string& key) const;  // 0 when absent
    // Written at once when the write lock is free; when another copy holds it for longer than a
    // frame, the change waits in memory for `retry` or the end of the store.
    void setInt(const std::string& key, int value);
    // Called every frame: another try, a second after the last, at writing waiting changes.
    void retry();
    bool pending() const { return !changed_.empty() && !dir_.empty(); }
    const std::map<std::string, int>& all() const { return values_; }
    const std::string& filePath() const { return file_; }
    // The user's data directory for the game ($XDG_DATA_HOME/cookaboo or ~/.local/share/cookaboo).
    static std::string defaultDir();

private:
    void load();
    bool save(int lockTries);
    bool writeFile(const std::map<std::string, int>& values) const;
    std::string dir_, file_;
    std::map<std::string, int> values_;
    std::map<std::string, int> changed_;  // set here since the last write: what a write puts on disk
    int presenceFd_ = -1;                 // held while this copy runs, so a second copy knows
    std::chrono::steady_clock::time_point lastTry_{};
    mutable bool warned_ = false;  // a failing disk is reported once, not on every write
};
