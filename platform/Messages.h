// The texts a person reads, in the language the system asks for. They are looked up in the game's
// message catalogue (gettext, domain "cookaboo"), so a translator adds a language with a .po file
// and no code. The scenes' own words are the keys; a text without a translation reads as written.
#pragma once

#include <string>

namespace Messages {
// Takes the language from the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) and reads the
// catalogues below `localeDir` (LANG/LC_MESSAGES/cookaboo.mo); empty keeps the system's place.
void useSystemLanguage(const std::string& localeDir);
std::string translate(const std::string& text);
// A text with a number in it, in the plural form the language uses for that number; "{n}" in it
// stands for the number. The translation is only ever a text to fill in, never a format.
std::string withNumber(const char* one, const char* many, long n);
}  // namespace Messages
