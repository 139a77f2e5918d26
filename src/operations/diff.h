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

} // namespace corvane
