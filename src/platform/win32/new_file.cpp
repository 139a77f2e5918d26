#include "platform/new_file.h"

#include <windows.h>

namespace platform {

NewFile::~NewFile() {
    Close();
}

bool NewFile::Create(const std::string& path) {
    Close();
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return true;
}

bool NewFile::Write(const char* data, std::size_t size) {
    if (handle_ == -1) return false;
    while (size > 0) {
        const DWORD part = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(reinterpret_cast<HANDLE>(handle_), data, part, &written, nullptr) || written == 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool NewFile::Close() {
    if (handle_ == -1) return false;
    const bool closed = CloseHandle(reinterpret_cast<HANDLE>(handle_)) != FALSE;
    handle_ = -1;
    return closed;
}

} // namespace platform
