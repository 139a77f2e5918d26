// The diff's comparisons of a local file with its repository copy, answered in the diff's status
// codes. Exposed on their own so that the contents comparison can be measured.
#pragma once

#include "msscci/msscci.h"

#include <string>

namespace corvane {

// Compares the sizes of two files: SCC_OK when equal, SCC_I_FILEDIFFERS when not; SCC_E_FILENOTEXIST
// when the local file cannot be opened, SCC_E_FILENOTCONTROLLED when the copy cannot, and
// SCC_E_NONSPECIFICERROR when a size cannot be obtained.
SCCRTN CompareSizes(const std::string& localPath, const std::string& copyPath);

// Compares the contents of two files: the sizes as CompareSizes does, then the bytes, in blocks of
// 1 MiB through two fixed buffers, stopping at the first block that differs. A read that fails gives
// SCC_E_NONSPECIFICERROR.
SCCRTN CompareContents(const std::string& localPath, const std::string& copyPath);

// What a comparison may leave out, as the diff flags of the interface say (SCC_DIFF_IGNORECASE,
// SCC_DIFF_IGNORESPACE) and as the client's "diff -i" and "diff -b" read them: letter case (ASCII A
// to Z); changes in the amount of white space (a run of blanks, tabs, CR, VT or FF inside a line
// equals any other run, blanks at the end of a line and a missing line feed at the end of the file
// are not looked at, so a line ending in CR LF equals one ending in LF). An empty line is a line:
// one more or less is a difference.
constexpr unsigned kIgnoreCase = 0x1;
constexpr unsigned kIgnoreSpace = 0x2;

// The `ignore` bits (kIgnore*) that the diff flags `options` ask for.
unsigned IgnoredBy(long options);

// Compares the contents of two files leaving out what `ignore` says; with no bit set, exactly as
// CompareContents above. Files that hold a zero byte are binary to the client's diff, which compares
// them byte for byte whatever it is told to leave out: so does this. The failures give the same codes.
SCCRTN CompareContents(const std::string& localPath, const std::string& copyPath, unsigned ignore);

} // namespace corvane
