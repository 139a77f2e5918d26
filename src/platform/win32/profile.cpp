// Profile files on Windows: the system's own private-profile functions.
#include "platform/profile.h"

#include <windows.h>

#include <unordered_map>
#include <vector>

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

namespace {

std::string LowerName(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

std::string Trimmed(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return std::string();
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// The section's lines as the system lists them, read whole: the buffer grows until the list fits.
std::vector<std::string> SectionLines(const char* section, const std::string& file) {
    std::vector<char> buffer(65536);
    for (;;) {
        const DWORD got =
            GetPrivateProfileSectionA(section, buffer.data(), ClampSize(buffer.size()), file.c_str());
        if (got + 2 < buffer.size() || buffer.size() >= 0x40000000u) break;
        buffer.assign(buffer.size() * 2, '\0');
    }
    std::vector<std::string> lines;
    for (const char* line = buffer.data(); *line != '\0'; line += lines.back().size() + 1)
        lines.emplace_back(line);
    return lines;
}

} // namespace

bool WriteProfileStrings(const char* section, const ProfileEntries& entries, const std::string& file) {
    if (!section) return false;
    std::vector<std::pair<std::string, std::string>> keys;
    std::unordered_map<std::string, std::size_t> indexOf;
    for (const auto& [key, value] : entries) {
        const std::string keyName = Trimmed(key);
        if (!CanBeProfileKey(keyName) || value.find_first_of("\r\n") != std::string::npos) return false;
        const auto [at, added] = indexOf.emplace(LowerName(keyName), keys.size());
        if (added)
            keys.emplace_back(keyName, value);
        else
            keys[at->second].second = value;
    }
    // The section as it is, with the values of the keys given replaced where they stand and the new
    // keys at its end, written back with one call.
    std::vector<bool> placed(keys.size(), false);
    std::string block;
    for (const std::string& line : SectionLines(section, file)) {
        const std::size_t equals = line.find('=');
        const auto found = indexOf.find(LowerName(Trimmed(line.substr(0, equals))));
        if (found != indexOf.end() && !placed[found->second]) {
            placed[found->second] = true;
            block += keys[found->second].first + "=" + keys[found->second].second;
        } else {
            block += line;
        }
        block += '\0';
    }
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (!placed[k]) block += keys[k].first + "=" + keys[k].second + '\0';
    block += '\0';
    return WritePrivateProfileSectionA(section, block.data(), file.c_str()) != FALSE;
}

} // namespace platform
