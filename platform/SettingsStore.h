// Persistent integers by key, in one file. Every write goes to a temporary file of this process
// that is flushed and renamed over the old one, so a crash or a kill never leaves it half-written.
// Two copies of the game may share a data directory: each write takes a lock on it, reads what is
// on disk and puts only this copy's changes on top, so neither loses what the other wrote. A
// value of the wrong type is dropped alone; a file that is not JSON is kept aside and replaced; a
// file that cannot be read is left alone and the game runs on its defaults. Nothing here ever
// throws or aborts.
#pragma once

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
    void setInt(const std::string& key, int value);
    const std::map<std::string, int>& all() const { return values_; }
    const std::string& filePath() const { return file_; }
    // The user's data directory for the game ($XDG_DATA_HOME/cookaboo or ~/.local/share/cookaboo).
    static std::string defaultDir();

private:
    void load();
    bool save();
    bool writeFile(const std::map<std::string, int>& values) const;
    std::string dir_, file_;
    std::map<std::string, int> values_;
    std::map<std::string, int> changed_;  // set here since the last write: what a write puts on disk
    int presenceFd_ = -1;                 // held while this copy runs, so a second copy knows
    mutable bool warned_ = false;  // a failing disk is reported once, not on every write
};
