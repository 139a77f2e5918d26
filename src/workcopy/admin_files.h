// Reading what the client records in a working folder's CVS folder.
#pragma once

#include <string>

namespace corvane {

// The first line (without its line end) of the file `name` ("Root", "Repository") of the CVS folder in
// `folder` (which ends with its separator), or empty text when it cannot be read.
std::string AdminFileLine(const std::string& folder, const char* name);

// Whether `folder` (which ends with its separator) is a working folder: its CVS folder holds an
// Entries file (a plain file, not a folder or a link).
bool IsWorkingFolder(const std::string& folder);

} // namespace corvane
