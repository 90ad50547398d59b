// Where the game finds what it reads besides the settings: the scenes and assets, and the message
// catalogues. An installed game finds them from where its executable lies (the games data and
// locale directories beside the games directory); the program in the build folder it was built in
// also finds them in its sources and that build folder.
#pragma once

#include <string>

namespace InstallPaths {
// The directory that holds scenes/ and assets/; empty when there is none (then only --content
// can say where the game is).
std::string contentDir();
// The directory that holds LANG/LC_MESSAGES/cookaboo.mo; empty when neither an installation nor
// the build tree has one, and the system's own place is used.
std::string localeDir();
}  // namespace InstallPaths
