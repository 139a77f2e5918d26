// Reading the text of a CVS/Entries file: its time stamps and its case-blind keys.
#pragma once

#include "context/entry_record.h"

#include <string>

namespace corvane {

// Fills `time` (all zero on entry) from a text such as "Thu Mar  3 14:05:09 2005". False when the text
// ends early or names no weekday or month; the fields filled before stay.
bool ParseEntryTime(const std::string& text, SYSTEMTIME& time);

// Lower-cases ASCII A to Z only.
std::string LowerAscii(std::string text);

// Every Entries record below the context's working folder (which may lack its trailing separator;
// it is the same on return).
class ProviderContext;
EntriesMap EntriesOfWorkingFolder(ProviderContext& context);

// Whether two times are the same second (the day of the week and the milliseconds are not compared;
// there is no tolerance).
bool SameEntryTime(const SYSTEMTIME& a, const SYSTEMTIME& b);

// The record of the file `relative` (either separator) in `entries`, or null when it is not controlled.
const EntryRecord* FindEntry(const EntriesMap& entries, const std::string& relative);

// Whether the file at `path` may hold changes of its own against the revision its record names: its
// last-write time differs from the one the record holds, as the client itself judges. A record
// whose time is no time (a merge, a new file) always differs. A missing file holds nothing.
bool DiffersFromRecord(const std::string& path, const EntryRecord& record);
// The same judgement on a state the caller has already queried.
bool DiffersFromRecord(const platform::FileState& state, const EntryRecord& record);

} // namespace corvane
