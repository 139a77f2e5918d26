// The user's preferences for the commands (the Commands page of the options sheet, also reached from
// the IDE's own source-control options): how a Get without Advanced options treats files with a
// sticky tag or date, and whether it removes empty folders. Kept in the settings like the other pages.
#pragma once

namespace corvane {

struct CommandPreferences {
    bool stickyToTrunk = false; // a Get forgets sticky tags and dates and brings the trunk's latest
    bool pruneEmpty = false;    // a Get removes the folders it leaves empty
};

CommandPreferences ReadCommandPreferences();
// False when the settings could not be written.
[[nodiscard]] bool WriteCommandPreferences(const CommandPreferences& preferences);

} // namespace corvane
