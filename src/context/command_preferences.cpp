#include "context/command_preferences.h"

#include "context/settings_file.h"

namespace corvane {

namespace {

const char* const kSection = "Commands";
const char* const kStickyKey = "GetStickyToTrunk";
const char* const kPruneKey = "GetPruneEmptyFolders";

} // namespace

CommandPreferences ReadCommandPreferences() {
    CommandPreferences preferences;
    preferences.stickyToTrunk = ReadSettingInt(kSection, kStickyKey, 0) != 0;
    preferences.pruneEmpty = ReadSettingInt(kSection, kPruneKey, 0) != 0;
    return preferences;
}

bool WriteCommandPreferences(const CommandPreferences& preferences) {
    bool written = WriteSettingInt(kSection, kStickyKey, preferences.stickyToTrunk ? 1 : 0);
    written = WriteSettingInt(kSection, kPruneKey, preferences.pruneEmpty ? 1 : 0) && written;
    return written;
}

} // namespace corvane
