#include "platform/new_file.h"

#include "platform/posix/descriptors.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

NewFile::~NewFile() {
    Close();
}

bool NewFile::Create(const std::string& path) {
    Close();
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    handle_ = fd;
    return true;
}

bool NewFile::Write(const char* data, std::size_t size) {
    return handle_ != -1 && posix::WriteAll(static_cast<int>(handle_), data, size);
}

bool NewFile::Close() {
    if (handle_ == -1) return false;
    const bool closed = close(static_cast<int>(handle_)) == 0;
    handle_ = -1;
    return closed;
}

} // namespace platform
