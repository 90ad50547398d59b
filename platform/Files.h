// Reading what the game is given and writing what it is asked for, safely. A read opens only a
// regular file (a directory, FIFO or device, or a link to one, is refused), never blocks and
// stops at its limit. A write goes to a temporary beside the target that is renamed over it, so
// a failure leaves the target as it was and nothing the game did not make is ever removed.
#pragma once

#include <cstddef>
#include <string>

namespace Files {
// The whole file, of at most `maxBytes`; false with the reason ("no such file", "not a regular
// file", "larger than N bytes", or the system's word) otherwise.
bool readRegular(const std::string& path, std::size_t maxBytes, std::string& out, std::string& why);

// Writes `bytes` in place of `path` (through a link, to what it names). False with the reason;
// the path is then as it was.
bool replace(const std::string& path, const std::string& bytes, std::string& why);
bool replace(const std::string& path, const void* data, std::size_t size, std::string& why);

// Whether `replace` can write there, asked before a long run: the name is not empty or too long,
// its folder exists and is writable, and what is there now is a regular file or nothing.
bool writableOutput(const std::string& path, std::string& why);

// "16 MB", "300 bytes": a limit as messages name it.
std::string sizeText(std::size_t bytes);
}  // namespace Files
