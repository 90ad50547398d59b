// Reads the entries of a gettext .po or .pot file, enough for the checks of the catalogues: each
// entry's msgid and its translations (msgstr, or msgstr[N] for each plural form), unescaped.
#pragma once

#include <fstream>
#include <string>
#include <vector>

struct PoEntry {
    std::string id;
    std::vector<std::string> translations;
};

inline std::vector<PoEntry> readPoFile(const std::string& path) {
    std::vector<PoEntry> out;
    std::ifstream in(path);
    std::string line;
    std::string* into = nullptr;
    auto unquote = [](const std::string& s) {
        std::string r;
        std::size_t a = s.find('"'), b = s.rfind('"');
        for (std::size_t i = a + 1; i < b; ++i) {
            if (s[i] == '\\' && i + 1 < b) {
                char c = s[++i];
                r.push_back(c == 'n' ? '\n' : c == 't' ? '\t' : c);
            } else {
                r.push_back(s[i]);
            }
        }
        return r;
    };
    while (std::getline(in, line)) {
        if (line.rfind("msgid \"", 0) == 0) {
            out.push_back({unquote(line), {}});
            into = &out.back().id;
        } else if (line.rfind("msgstr", 0) == 0 && !out.empty()) {
            out.back().translations.push_back(unquote(line));
            into = &out.back().translations.back();
        } else if (line.rfind("msgid_plural", 0) == 0) {
            into = nullptr;
        } else if (line.rfind("\"", 0) == 0 && into) {
            *into += unquote(line);
        } else {
            into = nullptr;
        }
    }
    if (!out.empty() && out.front().id.empty()) out.erase(out.begin());  // the header
    return out;
}

// The languages of po/LINGUAS.
inline std::vector<std::string> shippedLanguages(const std::string& linguas) {
    std::vector<std::string> out;
    std::ifstream in(linguas);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') out.push_back(line);
    return out;
}
