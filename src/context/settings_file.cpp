#include "context/settings_file.h"

#include "context/library.h"
#include "cvs/cvs_driver.h"
#include "platform/profile.h"

#include <cstdlib>
#include <string>

namespace corvane {

std::string ReadSetting(const char* section, const char* key, const char* defaultValue) {
    char buffer[kSettingBuffer];
    const std::size_t n =
        platform::GetProfileString(section, key, defaultValue, buffer, sizeof buffer, settingsFilePath);
    return std::string(buffer, n);
}

int ReadSettingInt(const char* section, const char* key, int defaultValue) {
    return platform::GetProfileInt(section, key, defaultValue, settingsFilePath);
}

std::optional<std::string> ReadSettingIfPresent(const char* section, const char* key) {
    // Two different defaults tell a missing key from any stored value.
    const std::string first = ReadSetting(section, key, "\x01");
    if (first != "\x01") return first;
    const std::string second = ReadSetting(section, key, "\x02");
    if (second != "\x02") return second;
    return std::nullopt;
}

void WriteSetting(const char* section, const char* key, const std::string& value) {
    platform::WriteProfileString(section, key, value.c_str(), settingsFilePath);
}

void WriteSettingInt(const char* section, const char* key, int value) {
    WriteSetting(section, key, std::to_string(value));
}

void RemoveSetting(const char* section, const char* key) {
    platform::WriteProfileString(section, key, nullptr, settingsFilePath);
}

void LoadConnectionOptions(CvsDriver& driver) {
    if (const auto level = ReadSettingIfPresent("Cvs", "Compressionlevel"))
        driver.compressionLevel = std::atoi(level->c_str());
    if (const auto encrypt = ReadSettingIfPresent("Cvs", "IsEncryptCommun"))
        driver.encryptCommunication = std::atoi(encrypt->c_str()) != 0;
}

} // namespace corvane
