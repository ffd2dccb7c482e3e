/*
 * Reads files through plain descriptors so that the caller gets the exact errno. Both public
 * functions end in one openat and one read loop; the path variant passes AT_FDCWD as its
 * directory.
 */
#include "platform/FileReading.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace quelvara {

namespace {

// Takes over the descriptor and closes it on every way out.
std::optional<std::string> readAll(int fd, int& error, std::size_t limit) {
    std::string out;
    char buffer[4096];
    while (out.size() < limit) {
        // The last request is shortened to what the limit leaves: with a limit of 5000, 4096 bytes
        // are asked for and then 904.
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - out.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

}  // namespace

std::optional<std::string> readFileBytes(const std::filesystem::path& path, int& error, std::size_t limit) {
    return readFileBytesAt(AT_FDCWD, path.c_str(), error, limit);
}

std::optional<std::string> readFileBytesAt(int directoryFd, const char* name, int& error, std::size_t limit) {
    const int flags = O_RDONLY | O_CLOEXEC | (directoryFd == AT_FDCWD ? 0 : O_NOFOLLOW);
    const int fd = ::openat(directoryFd, name, flags);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    return readAll(fd, error, limit);
}

}  // namespace quelvara
