// Small helpers of the working-copy tests: hand-made working copies with CVS/Entries files, file
// times and read-only bits set the way the client leaves them.
#pragma once

#include "fixtures/test_support.h"

#include <ctime>
#include <string>

namespace wctest {

// A fixed UTC time, 2005-03-03 14:05:09 (a Thursday), and its Entries text.
constexpr std::time_t kEntryTime = 1109858709;
constexpr const char* kEntryText = "Thu Mar  3 14:05:09 2005";

// The Entries text of a UTC time, as the client writes it ("Thu Mar  3 14:05:09 2005").
std::string EntriesTime(std::time_t time);

// Creates `folder` and the folders above it up to an existing one.
void MakeFolders(const std::string& folder);
// Writes `folder`/CVS/Entries (creating the folders) with exactly `text`.
void WriteEntries(const std::string& folder, const std::string& text);
// A well-formed file line "/name/revision/time//" with LF.
std::string FileLine(const std::string& name, const std::string& revision = "1.1",
                     const std::string& time = kEntryText);
// Writes a file with `content`, sets its last-write time and its write bits.
void WriteFileAt(const std::string& path, const std::string& content, std::time_t lastWrite, bool readOnly);
void SetLastWrite(const std::string& path, std::time_t lastWrite);
void SetReadOnly(const std::string& path, bool readOnly);
// The mode bits of a file (07777), or -1 when it is missing.
int ModeOf(const std::string& path);

} // namespace wctest
