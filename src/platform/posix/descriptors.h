// File-descriptor reading and writing shared by the POSIX files and profile layers: each call is
// repeated when a signal interrupts it.
#pragma once

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <unistd.h>

namespace platform::posix {

// Opens `path` for reading (close-on-exec); -1 with errno set when it cannot be opened.
inline int OpenForReading(const char* path) {
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Writes all `size` bytes of `data`; false when a write fails or writes nothing.
inline bool WriteAll(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(fd, data + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace platform::posix
