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

} // namespace corvane
