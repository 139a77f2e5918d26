// Compared files on POSIX: a plain read-only descriptor (POSIX has no sharing modes, so others may read
// and write the file anyway), with sequential read-ahead requested. File names are case-sensitive.
#include "platform/file_compare.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

ComparedFile::~ComparedFile() {
    Close();
}

bool ComparedFile::Open(const std::string& path) {
    Close();
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    handle_ = fd;
    return true;
}

bool ComparedFile::Size(std::uint64_t& size) const {
    struct stat st;
    if (handle_ < 0 || ::fstat(static_cast<int>(handle_), &st) != 0) return false;
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool ComparedFile::Read(char* buffer, std::size_t size, std::size_t& got) {
    got = 0;
    if (handle_ < 0) return false;
    while (got < size) {
        const ssize_t n = ::read(static_cast<int>(handle_), buffer + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

void ComparedFile::Close() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    handle_ = -1;
}

bool SamePathPrefix(const char* a, const char* b, std::size_t length) {
    return std::memcmp(a, b, length) == 0;
}

} // namespace platform
