// Key-by-key access to the settings through the profile-file services.
//
// Two files hold them: the machine's defaults in config.ini beside the library (settingsFilePath, which
// the setup writes and an administrator may edit) and the current user's own changes
// (userSettingsFilePath). A key is read from the user's file when it is there, from the machine's
// otherwise. A section read whole (the file-type rules) comes whole from the user's file once that
// file has the section, so that a rule the user removed stays removed. Writes go to the user's file
// when it exists or when the machine's file is not the user's to write; otherwise to the machine's
// file, as a portable copy or a single-user install has always had it. A write reports whether it
// reached the file.
#pragma once

#include "platform/profile.h"

#include <optional>
#include <string>
#include <vector>

namespace corvane {

constexpr std::size_t kSettingBuffer = 1024;

// A text value read into a 1024-character buffer (longer values are cut to 1023 characters).
std::string ReadSetting(const char* section, const char* key, const char* defaultValue = "");
int ReadSettingInt(const char* section, const char* key, int defaultValue);
// The value only when the key is present.
std::optional<std::string> ReadSettingIfPresent(const char* section, const char* key);
[[nodiscard]] bool WriteSetting(const char* section, const char* key, const std::string& value);
[[nodiscard]] bool WriteSettingInt(const char* section, const char* key, int value);

// Every line of the section as key=value (a line without '=' as it stands), read whole however long.
std::vector<std::string> ReadSettingsSection(const char* section);
// Writes every entry into the section with one pass over the file.
[[nodiscard]] bool WriteSettingsSection(const char* section, const platform::ProfileEntries& entries);
// Removes one key of a section read whole. Where the user's file has no such section yet, the
// machine's section without that key becomes the user's.
[[nodiscard]] bool RemoveSectionSetting(const char* section, const std::string& key);

// The message a page shows when a write failed: it names the file that could not be written.
std::string FailedWriteMessage();

// The file the next write goes to, and whether that is the user's own.
std::string SettingsWriteTarget();
bool SettingsArePerUser();

// Reads the compression level and the encryption switch into the driver, each only when its key is
// present in the settings.
class CvsDriver;
void LoadConnectionOptions(CvsDriver& driver);

} // namespace corvane
