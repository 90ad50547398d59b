/*
 * Reads whole files into memory under a size limit and swaps new contents in for old ones without
 * a half-written target. Reading works on one open descriptor, from the checks through to the last
 * byte. Writing first passes the same checks that callers can run on their own beforehand, then
 * fills a temporary and renames it. Failures come back as false plus a short reason, taken from
 * errno where the system refused. Apart from the counter that numbers temporaries, no state is
 * kept between calls.
 */
#include "Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace Files {
namespace {
// Room a temporary's name needs beside the target's: ".NAME.tmp-PID-N".
constexpr std::size_t kTemporaryExtra = 32;

// What `replace` writes to: the target itself, or what a link names.
fs::path finalTarget(const std::string& path) {
    std::error_code ec;
    fs::path p(path);
    // Renaming onto a link would replace the link itself, so its destination is used instead. If
    // that cannot be resolved, the path is used as given.
    if (fs::is_symlink(fs::symlink_status(p, ec))) {
        fs::path resolved = fs::weakly_canonical(p, ec);
        if (!ec) return resolved;
    }
    return p;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so one is supplied for the caller's message.
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

// Only exact multiples are shortened: 16777216 gives "16 MB", but 1536 stays "1536 bytes" because
// 512 would be left over.
std::string sizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

bool readRegular(const std::string& path, std::size_t maxBytes, std::string& out, std::string& why) {
    // Cleared first, so `out` is empty after every refusal.
    out.clear();
    // Non-blocking, so that opening a FIFO or a device returns at once and is refused below.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = errno == ENOENT || errno == ENOTDIR ? "no such file" : std::strerror(errno);
        return false;
    }
    struct stat st {};
    // Asking the descriptor, not the path, means the file checked is the one read, even if the
    // name is changed meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
        ::close(fd);
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        why = "larger than " + sizeText(maxBytes);
        ::close(fd);
        return false;
    }
    // The size may change while it is read; one byte past the limit tells.
    out.resize(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), maxBytes) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == out.size()) {
            if (got > maxBytes) break;
            // With a limit of 100 and a file first seen as 10 bytes, the buffer starts at 11. If
            // the file has grown to fill that, the buffer becomes min(101, 4118) = 101, and
            // filling that too proves the limit passed.
            out.resize(std::min(maxBytes + 1, out.size() * 2 + 4096));
        }
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got > maxBytes) {
        why = "larger than " + sizeText(maxBytes);
        out.clear();
        return false;
    }
    out.resize(got);
    return true;
}

bool writableOutput(const std::string& path, std::string& why) {
    if (path.empty()) {
        why = "an empty name";
        return false;
    }
    fs::path target = finalTarget(path);
    std::string name = target.filename().string();
    // The longest addition, ".", ".tmp-", a ten-digit process id, "-" and a ten-digit counter, is
    // 27 characters, so the reserved 32 cover it.
    if (path.size() > PATH_MAX - kTemporaryExtra || name.size() > NAME_MAX - kTemporaryExtra) {
        why = "the name is too long";
        return false;
    }
    std::error_code ec;
    auto st = fs::status(target, ec);
    if (fs::is_directory(st)) {
        why = "is a directory";
        return false;
    }
    if (fs::exists(st) && !fs::is_regular_file(st)) {
        why = "not a regular file";
        return false;
    }
    // A bare file name has no parent, which means the current folder.
    fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (!fs::is_directory(dir, ec)) {
        why = "no such folder " + dir.string();
        return false;
    }
    // The folder must be writable because the temporary is created and renamed there. An existing
    // target must be writable too, though rename alone would not demand it.
    if (::access(dir.c_str(), W_OK) != 0 || (fs::exists(st) && ::access(target.c_str(), W_OK) != 0)) {
        why = "cannot be written";
        return false;
    }
    return true;
}

bool replace(const std::string& path, const std::string& bytes, std::string& why) {
    return replace(path, bytes.data(), bytes.size(), why);
}

bool replace(const std::string& path, const void* data, std::size_t size, std::string& why) {
    if (!writableOutput(path, why)) return false;
    fs::path target = finalTarget(path);
    // Rename works only within one file system, hence a temporary in the target's own folder.
    fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    static std::atomic<unsigned> counter{0};
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = (dir / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                      std::to_string(counter++)))
                  .string();
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // A name already taken moves on to the next number; another error would only repeat, so it
        // ends the attempts.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    // A file being replaced keeps who may read it.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
    bool ok = writeAll(fd, static_cast<const char*>(data), size);
    // Saved now, since the close and unlink below may overwrite errno.
    int err = errno;
    // A full disk often shows only when the file is closed.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && std::rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());  // the temporary is the game's own; the target is untouched
        why = std::strerror(err);
    }
    return ok;
}
}  // namespace Files
