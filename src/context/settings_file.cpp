#include "context/settings_file.h"

#include "context/library.h"
#include "cvs/cvs_driver.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace corvane {

namespace {

bool UserFileExists() {
    return !userSettingsFilePath.empty() && platform::IsPlainFile(userSettingsFilePath);
}

std::string ReadFrom(const std::string& file, const char* section, const char* key,
                     const char* defaultValue) {
    char buffer[kSettingBuffer];
    const std::size_t n = platform::GetProfileString(section, key, defaultValue, buffer, sizeof buffer, file);
    return std::string(buffer, n);
}

// The value of the key in `file` when it is there: two different defaults tell a missing key from any
// stored value.
std::optional<std::string> ReadIfPresent(const std::string& file, const char* section, const char* key) {
    const std::string first = ReadFrom(file, section, key, "\x01");
    if (first != "\x01") return first;
    const std::string second = ReadFrom(file, section, key, "\x02");
    if (second != "\x02") return second;
    return std::nullopt;
}

// A list of zero-ended strings that the profile services copy into a buffer, read whole: the buffer
// grows until the list fits (the services cut a list too long and answer size - 2).
template <class Read> std::vector<std::string> WholeList(Read read) {
    std::vector<char> buffer(65536);
    for (;;) {
        const std::size_t got = read(buffer.data(), buffer.size());
        if (got + 2 < buffer.size() || buffer.size() >= (std::size_t{1} << 30)) break;
        buffer.assign(buffer.size() * 2, '\0');
    }
    std::vector<std::string> items;
    const char* const end = buffer.data() + buffer.size();
    for (const char* item = buffer.data(); item < end && *item != '\0';) {
        items.emplace_back(item, strnlen(item, static_cast<std::size_t>(end - item)));
        item += items.back().size() + 1;
    }
    return items;
}

std::vector<std::string> SectionOf(const std::string& file, const char* section) {
    return WholeList([&](char* buffer, std::size_t size) {
        return platform::GetProfileSection(section, buffer, size, file);
    });
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool HasSection(const std::string& file, const char* section) {
    const std::vector<std::string> names = WholeList([&](char* buffer, std::size_t size) {
        return platform::GetProfileString(nullptr, nullptr, "", buffer, size, file);
    });
    for (const std::string& name : names)
        if (SameName(name, section)) return true;
    return false;
}

// The file a write goes to; the user's settings folder is made first when it is that one.
std::string PrepareWriteTarget() {
    const std::string target = SettingsWriteTarget();
    if (target == userSettingsFilePath) {
        const std::size_t cut = target.find_last_of(platform::kSeparator);
        if (cut != std::string::npos) platform::CreateFolder(target.substr(0, cut));
    }
    return target;
}

} // namespace

std::string SettingsWriteTarget() {
    if (userSettingsFilePath.empty()) return settingsFilePath;
    if (UserFileExists() || !platform::CanWriteFile(settingsFilePath)) return userSettingsFilePath;
    return settingsFilePath;
}

std::string FailedWriteMessage() {
    return std::string("The settings could not be saved: ") + SettingsWriteTarget() +
           " cannot be written. Your changes are not kept.";
}

bool SettingsArePerUser() {
    return !userSettingsFilePath.empty() && SettingsWriteTarget() == userSettingsFilePath;
}

std::string ReadSetting(const char* section, const char* key, const char* defaultValue) {
    if (UserFileExists())
        if (auto value = ReadIfPresent(userSettingsFilePath, section, key)) return *value;
    return ReadFrom(settingsFilePath, section, key, defaultValue);
}

int ReadSettingInt(const char* section, const char* key, int defaultValue) {
    const bool user = UserFileExists() && ReadIfPresent(userSettingsFilePath, section, key).has_value();
    return platform::GetProfileInt(section, key, defaultValue,
                                   user ? userSettingsFilePath : settingsFilePath);
}

std::optional<std::string> ReadSettingIfPresent(const char* section, const char* key) {
    if (UserFileExists())
        if (auto value = ReadIfPresent(userSettingsFilePath, section, key)) return value;
    return ReadIfPresent(settingsFilePath, section, key);
}

bool WriteSetting(const char* section, const char* key, const std::string& value) {
    return platform::WriteProfileString(section, key, value.c_str(), PrepareWriteTarget());
}

bool WriteSettingInt(const char* section, const char* key, int value) {
    return WriteSetting(section, key, std::to_string(value));
}

std::vector<std::string> ReadSettingsSection(const char* section) {
    if (UserFileExists() && HasSection(userSettingsFilePath, section))
        return SectionOf(userSettingsFilePath, section);
    return SectionOf(settingsFilePath, section);
}

bool WriteSettingsSection(const char* section, const platform::ProfileEntries& entries) {
    return platform::WriteProfileStrings(section, entries, PrepareWriteTarget());
}

bool RemoveSectionSetting(const char* section, const std::string& key) {
    const std::string target = PrepareWriteTarget();
    if (target == userSettingsFilePath && !HasSection(target, section)) {
        // The user's own section starts as the machine's, less the key.
        platform::ProfileEntries entries;
        for (const std::string& line : SectionOf(settingsFilePath, section)) {
            const std::size_t equals = line.find('=');
            if (equals == std::string::npos || equals == 0) continue;
            std::string name = line.substr(0, equals);
            if (!SameName(name, key)) entries.emplace_back(std::move(name), line.substr(equals + 1));
        }
        return platform::WriteProfileStrings(section, entries, target);
    }
    return platform::WriteProfileString(section, key.c_str(), nullptr, target);
}

void LoadConnectionOptions(CvsDriver& driver) {
    if (const auto level = ReadSettingIfPresent("Cvs", "Compressionlevel"))
        driver.compressionLevel = std::atoi(level->c_str());
    if (const auto encrypt = ReadSettingIfPresent("Cvs", "IsEncryptCommun"))
        driver.encryptCommunication = std::atoi(encrypt->c_str()) != 0;
}

} // namespace corvane
