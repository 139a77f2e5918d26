// Checks of the values a user types for the client to select revisions with: a tag or branch name, a
// revision number, a date, a user name. Each value reaches the client as one argument, and a value
// that passes these checks can never be read as an option or as a second argument, nor split a date
// range apart.
#pragma once

#include <string>

namespace corvane {

// A tag or branch name as the client accepts one: a letter first, then visible characters other than
// $ , . : ; @. HEAD and BASE are names the client itself gives meaning to, and pass.
bool IsTagName(const std::string& text);

// A revision or branch number: digits and single dots, a digit first and last ("1.4", "1.2.2").
bool IsRevisionNumber(const std::string& text);

// Whether `name` can be given to the client as a tag, a branch or a revision: a name as the client
// accepts one, or a revision number such as 1.4 or 1.4.2.1; never a second argument or an option.
bool IsTagOrRevision(const std::string& name);

// Whether a symbolic name's number (from the log's "symbolic names:") is a branch's: the client writes
// a branch as a number with a 0 before its last part (1.4.0.2), and the vendor branch with an odd count
// of parts (1.1.1).
bool IsBranchNumber(const std::string& number);

// A date in one of the client's free forms ("2024-01-31", "2024-01-31 14:00 UTC", "yesterday"):
// printable characters, not beginning with '-', without the < > ; that a date range uses, without
// double quotes; at most 64 characters.
bool IsDateText(const std::string& text);

// A user (login) name: visible characters other than the comma that separates a list, not beginning
// with '-'; at most 64 characters.
bool IsUserName(const std::string& text);

} // namespace corvane
