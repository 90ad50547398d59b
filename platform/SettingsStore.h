// Persistent integers by key, in one file. Every write goes to a temporary file that is
// flushed and renamed over the old one, so a crash or a kill never leaves it half-written. A
// corrupt file is reported, kept aside and replaced; nothing here ever throws or aborts.
#pragma once

#include <map>
#include <string>

class SettingsStore {
public:
    // `dir` is created when missing. An empty dir keeps the settings in memory only.
    explicit SettingsStore(std::string dir);
    bool hasKey(const std::string& key) const;
    int getInt(const std::string& key) const;  // 0 when absent
    void setInt(const std::string& key, int value);
    const std::map<std::string, int>& all() const { return values_; }
    const std::string& filePath() const { return file_; }
    // The user's data directory for the game ($XDG_DATA_HOME/cookaboo or ~/.local/share/cookaboo).
    static std::string defaultDir();

private:
    void load();
    bool save() const;
    std::string dir_, file_;
    std::map<std::string, int> values_;
    mutable bool warned_ = false;  // a failing disk is reported once, not on every write
};
