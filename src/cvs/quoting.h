// Writing values into a client command line so that each reaches the client as exactly one argument
// with its text unchanged, under the C run-time's splitting rules.
#pragma once

#include <string>

namespace corvane {

// The text of a comment that the command line itself encloses in double quotes: each double quote
// becomes \" and each run of backslashes before a quote or before the closing quote is doubled.
std::string EscapeQuoted(const std::string& text);

// A value written as one argument: unchanged when it has no space, tab or double quote (and is not
// empty), otherwise enclosed in double quotes with the escaping of EscapeQuoted.
std::string QuoteArgument(const std::string& value);

// A comment enclosed in double quotes: '"' + EscapeQuoted(comment) + '"'.
std::string QuoteComment(const std::string& comment);

// Appends one file to a FileList: one space, then the name as one argument. A name that begins with
// '-' is written with "." and the separator in front, so that the client never takes it for an option.
void AppendToFileList(std::string& fileList, const std::string& name);

} // namespace corvane
