#include "Messages.h"

#include <libintl.h>

#include <clocale>

namespace {
constexpr const char* kDomain = "cookaboo";
}

namespace Messages {
void useSystemLanguage(const std::string& localeDir) {
    // Only the messages follow the system: numbers in files, dumps and logs keep their '.'.
    std::setlocale(LC_MESSAGES, "");
    if (!localeDir.empty()) bindtextdomain(kDomain, localeDir.c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
}

std::string translate(const std::string& text) {
    if (text.empty()) return text;  // gettext would answer with the catalogue's header
    return dgettext(kDomain, text.c_str());
}
}  // namespace Messages
