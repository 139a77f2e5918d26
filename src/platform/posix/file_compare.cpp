// The file-name rule on POSIX: names are case-sensitive, so two spellings name the same path only when
// they are equal. (Compared files are ReadOnlyFile, in files.cpp.)
#include "platform/file_compare.h"

#include <cstring>

namespace platform {

bool SamePathPrefix(const char* a, const char* b, std::size_t length) {
    return std::memcmp(a, b, length) == 0;
}

} // namespace platform
