#include "context/file_type_table.h"

#include "context/settings_file.h"
#include "platform/lock.h"
#include "platform/paths.h"
#include "platform/profile.h"

#include <utility>
#include <vector>

namespace corvane {

const char* const kKindText = "TEXT";
const char* const kKindBinary = "BINARY";
const char* const kKindUnicode = "UNICODE";
const char* const kKindIgnore = "IGNORE";

namespace {

const char* const kSection = "Filetypes";

// Extensions whose files are marked to be ignored; forced at every context construction.
const char* const kIgnoredExtensions[] = {"suo", "ncb", "aps", "opt", "plg"};

const std::pair<const char*, const char*> kDefaultRules[] = {
    {"cpp", kKindText},   {"c", kKindText},           {"hpp", kKindText},    {"h", kKindText},
    {"sln", kKindText},   {"cs", kKindText},          {"vcproj", kKindText}, {"rc", kKindText},
    {"html", kKindText},  {"htm", kKindText},         {"vbs", kKindText},    {"js", kKindText},
    {"txt", kKindText},   {"def", kKindText},         {"rc2", kKindText},    {"dsw", kKindText},
    {"dsp", kKindText},   {"manifest", kKindUnicode}, {"", kKindBinary},     {"ico", kKindBinary},
    {"bmp", kKindBinary}, {"suo", kKindIgnore},       {"ncb", kKindIgnore},  {"aps", kKindIgnore},
    {"opt", kKindIgnore}, {"plg", kKindIgnore},
};

// The one table of the process and its lock. Built on first use (thread-safe), so that the load-time
// start-up finds it whatever the order of static construction.
struct SharedTable {
    platform::Mutex lock;
    FileTypeMap rules;
};

SharedTable& Shared() {
    static SharedTable shared;
    return shared;
}

} // namespace

FileTypeMap CopyFileTypes() {
    SharedTable& shared = Shared();
    platform::ScopedLock hold(shared.lock);
    return shared.rules;
}

void LoadFileTypes() {
    // Read whole, however long the section: a rule past a fixed buffer would be lost or cut, and the
    // next save would write the cut rule back.
    const std::vector<std::string> lines = ReadSettingsSection("filetypes");
    SharedTable& shared = Shared();
    platform::ScopedLock hold(shared.lock);
    FileTypeMap& table = shared.rules;
    for (const std::string& text : lines) {
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos) {
            table[text] = std::string();
        } else if (equals > 0) {
            table[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
}

void SeedFileTypes() {
    SharedTable& shared = Shared();
    platform::ScopedLock hold(shared.lock);
    FileTypeMap& table = shared.rules;
    if (table.empty())
        for (const auto& rule : kDefaultRules)
            table.emplace(rule.first, rule.second);
    for (const char* extension : kIgnoredExtensions)
        table[extension] = kKindIgnore;
}

std::optional<std::string> FileExtensionOf(const std::string& name) {
    const std::size_t slash = name.find_last_of(platform::kSeparator);
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::size_t dot = last.find_last_of('.');
    if (dot == std::string::npos) return std::nullopt;
    return last.substr(dot + 1);
}

std::string LookupFileKind(const std::string& extension) {
    SharedTable& shared = Shared();
    platform::ScopedLock hold(shared.lock);
    // operator[] adds an unknown extension with the empty kind.
    return shared.rules[extension];
}

void ReplaceFileTypes(const FileTypeMap& copy) {
    SharedTable& shared = Shared();
    platform::ScopedLock hold(shared.lock);
    shared.rules = copy;
}

bool SaveFileTypes() {
    // The file is written from a copy (the lock is not held through the file write), every rule in one
    // pass over the file.
    // A rule whose extension cannot be a key (the empty extension of the defaults) cannot be kept in
    // the file and is not written; it comes back from the defaults.
    platform::ProfileEntries entries;
    for (const auto& [extension, kind] : CopyFileTypes())
        if (platform::CanBeProfileKey(extension) && kind.find_first_of("\r\n") == std::string::npos)
            entries.emplace_back(extension, kind);
    return WriteSettingsSection(kSection, entries);
}

bool RemoveSavedFileType(const std::string& extension) {
    return RemoveSectionSetting(kSection, extension);
}

} // namespace corvane
