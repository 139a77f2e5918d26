// Compared files on Windows: CreateFileA for reading with read and write sharing, existing files only,
// with the sequential-scan hint; sizes through GetFileSizeEx; reads through ReadFile. File names are
// compared without regard to letter case, and the two slashes are the same separator, as the file system
// reads them.
#include "platform/file_compare.h"

#include <windows.h>

namespace platform {

namespace {

HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// Letters in one case and both separators as the backslash, as the file system reads a path.
char FoldCase(char c) {
    if (c == '/') return '\\';
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The largest piece handed to one ReadFile call, whose count is a 32-bit number.
constexpr std::size_t kLargestRead = 0x40000000;

} // namespace

ComparedFile::~ComparedFile() {
    Close();
}

bool ComparedFile::Open(const std::string& path) {
    Close();
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return true;
}

bool ComparedFile::Size(std::uint64_t& size) const {
    if (handle_ == -1) return false;
    LARGE_INTEGER value;
    if (!::GetFileSizeEx(AsHandle(handle_), &value)) return false;
    size = static_cast<std::uint64_t>(value.QuadPart);
    return true;
}

bool ComparedFile::Read(char* buffer, std::size_t size, std::size_t& got) {
    got = 0;
    if (handle_ == -1) return false;
    while (got < size) {
        std::size_t piece = size - got;
        if (piece > kLargestRead) piece = kLargestRead;
        DWORD done = 0;
        if (!::ReadFile(AsHandle(handle_), buffer + got, static_cast<DWORD>(piece), &done, nullptr))
            return false;
        if (done == 0) break;
        got += done;
    }
    return true;
}

void ComparedFile::Close() {
    if (handle_ != -1) ::CloseHandle(AsHandle(handle_));
    handle_ = -1;
}

bool SamePathPrefix(const char* a, const char* b, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

} // namespace platform
