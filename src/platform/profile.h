// Profile (.ini) files with the Windows semantics: section and key names match without regard to
// letter case, a write creates the file, the section and the key, and a null value removes the key.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Copies the value (or `defaultValue` when the file, section or key is missing) into `buffer`, cut to
// size - 1 characters and always zero-terminated. Returns the number of characters copied.
std::size_t GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                             std::size_t size, const std::string& file);

// The leading decimal digits of the value (an optional sign first) or `defaultValue` when missing.
int GetProfileInt(const char* section, const char* key, int defaultValue, const std::string& file);

// Every line of the section as key=value, each ended by a zero byte, the list ended by a second zero
// byte. A section larger than the buffer is cut, still ended by two zero bytes. Returns the number of
// bytes written, without the final zero.
std::size_t GetProfileSection(const char* section, char* buffer, std::size_t size, const std::string& file);

// Writes key=value into the section, creating what is missing. A null `value` removes the key.
bool WriteProfileString(const char* section, const char* key, const char* value, const std::string& file);

// Whether `name` (without surrounding blanks) can be written as a key that reads back as itself: not
// empty, one line, no '=', and not starting as a comment or a section header does.
inline bool CanBeProfileKey(const std::string& name) {
    return !name.empty() && name.find_first_of("=\r\n") == std::string::npos && name[0] != ';' &&
           name[0] != '[';
}

// Writes every key=value of `entries` into the section in one pass over the file: each key found is
// replaced where it stands (its first line), the others follow the section's last line in the order
// given, as WriteProfileString would place them one by one; a missing section is created, also for no
// entries at all. Names compare without regard to letter case. Nothing is written when a name or value
// is one WriteProfileString refuses.
using ProfileEntries = std::vector<std::pair<std::string, std::string>>;
bool WriteProfileStrings(const char* section, const ProfileEntries& entries, const std::string& file);

} // namespace platform
