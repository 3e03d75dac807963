// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pisti {

// Opens and reads files while refusing pipes, devices and folders. Opening without blocking keeps
// a pipe from stalling the call before its type is known; the check then runs on the descriptor,
// so it judges the very file that is used. ReadRegularFile builds on this, and the caller of
// OpenRegularFile must close what it gets.
int OpenRegularFile(const std::string& path, int flags, std::string& error) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return -1;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status != -1) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

bool ReadRegularFile(const std::string& path, std::string& bytes, std::string& error,
                     std::size_t limit) {
    // Cleared first, so a failed open leaves no old content either.
    bytes.clear();
    const int fd = OpenRegularFile(path, O_RDONLY, error);
    if (fd < 0) return false;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = std::strerror(errno);
            ok = false;
            break;
        }
        if (got == 0) break;
        // Tested before appending: with a limit of 10, 8 bytes held and 3 arriving are refused,
        // while exactly 10 pass.
        if (bytes.size() + static_cast<std::size_t>(got) > limit) {
            error = "larger than " + std::to_string(limit) + " bytes";
            ok = false;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (!ok) bytes.clear();
    return ok;
}

bool IsRegularFileOrAbsent(const std::string& path) {
    struct stat st {};
    // Other failures, such as a folder that may not be searched, count as false.
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

}  // namespace pisti
