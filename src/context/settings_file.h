// Key-by-key access to config.ini through the profile-file services.
#pragma once

#include <optional>
#include <string>

namespace corvane {

constexpr std::size_t kSettingBuffer = 1024;
constexpr std::size_t kSectionBuffer = 102400;

// A text value read into a 1024-character buffer (longer values are cut to 1023 characters).
std::string ReadSetting(const char* section, const char* key, const char* defaultValue = "");
int ReadSettingInt(const char* section, const char* key, int defaultValue);
// The value only when the key is present.
std::optional<std::string> ReadSettingIfPresent(const char* section, const char* key);
void WriteSetting(const char* section, const char* key, const std::string& value);
void WriteSettingInt(const char* section, const char* key, int value);
void RemoveSetting(const char* section, const char* key);

// Reads the compression level and the encryption switch into the driver, each only when its key is
// present in the settings file.
class CvsDriver;
void LoadConnectionOptions(CvsDriver& driver);

} // namespace corvane
