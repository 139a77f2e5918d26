// Profile files on Windows: the system's own private-profile functions.
#include "platform/profile.h"

#include <windows.h>

// winbase.h maps these names to the system's win.ini functions.
#undef GetProfileString
#undef GetProfileInt
#undef GetProfileSection
#undef WriteProfileString

namespace platform {

namespace {
DWORD ClampSize(std::size_t size) {
    return size > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<DWORD>(size);
}
} // namespace

std::size_t GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                             std::size_t size, const std::string& file) {
    if (!buffer || size == 0) return 0;
    return GetPrivateProfileStringA(section, key, defaultValue, buffer, ClampSize(size), file.c_str());
}

int GetProfileInt(const char* section, const char* key, int defaultValue, const std::string& file) {
    return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, file.c_str()));
}

std::size_t GetProfileSection(const char* section, char* buffer, std::size_t size, const std::string& file) {
    if (!buffer || size == 0) return 0;
    return GetPrivateProfileSectionA(section, buffer, ClampSize(size), file.c_str());
}

bool WriteProfileString(const char* section, const char* key, const char* value, const std::string& file) {
    return WritePrivateProfileStringA(section, key, value, file.c_str()) != FALSE;
}

} // namespace platform
