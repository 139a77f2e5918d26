// Comparing files and file names: a file opened to read its contents while other programs keep
// reading and writing it (the diff's view of a local file and of its repository copy), and the
// platform's rule for telling whether two spellings of a path name the same file.
#pragma once

#include "platform/files.h"

#include <cstddef>
#include <string>

namespace platform {

// A file opened for reading whole blocks of its contents, from the start to the end. Others may go on
// reading and writing it while it is open. Sequential reads are announced to the system so that it
// reads ahead.
class ComparedFile : public ReadOnlyFile {
  public:
    // Opens an existing file; false when it is missing, cannot be opened, or is a folder.
    bool Open(const std::string& path) { return ReadOnlyFile::Open(path, Sharing::kReadersAndWriters); }
};

// True when the first `length` characters of `a` and `b` name the same path on this platform: where
// the file system ignores letter case (ASCII A to Z) and takes both slashes as separators, so does
// this; elsewhere the characters must be equal.
// Both texts must hold at least `length` characters.
bool SamePathPrefix(const char* a, const char* b, std::size_t length);

} // namespace platform
