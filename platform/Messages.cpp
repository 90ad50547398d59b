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

std::string withNumber(const char* one, const char* many, long n) {
    std::string text = dngettext(kDomain, one, many, static_cast<unsigned long>(n < 0 ? -n : n));
    const std::string number = std::to_string(n);
    for (std::size_t at = text.find("{n}"); at != std::string::npos;
         at = text.find("{n}", at + number.size()))
        text.replace(at, 3, number);
    return text;
}
}  // namespace Messages
