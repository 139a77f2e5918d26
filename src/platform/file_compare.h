// Comparing files and file names: a file opened to read its contents while other programs keep
// reading and writing it (the diff's view of a local file and of its repository copy), and the
// platform's rule for telling whether two spellings of a path name the same file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A file opened for reading whole blocks of its contents, from the start to the end. Others may go on
// reading and writing it while it is open. Sequential reads are announced to the system so that it
// reads ahead.
class ComparedFile {
  public:
    ComparedFile() = default;
    ~ComparedFile();
    ComparedFile(const ComparedFile&) = delete;
    ComparedFile& operator=(const ComparedFile&) = delete;

    // Opens an existing file; false when it is missing, cannot be opened, or is a folder.
    bool Open(const std::string& path);
    // The 64-bit size of the open file; false when it cannot be obtained.
    bool Size(std::uint64_t& size) const;
    // Reads until `size` bytes are in `buffer` or the file ends; `got` receives the count. False when
    // a read failed.
    bool Read(char* buffer, std::size_t size, std::size_t& got);
    void Close();

  private:
    std::intptr_t handle_ = -1;
};

// True when the first `length` characters of `a` and `b` name the same path on this platform: where
// the file system ignores letter case (ASCII A to Z) and takes both slashes as separators, so does
// this; elsewhere the characters must be equal.
// Both texts must hold at least `length` characters.
bool SamePathPrefix(const char* a, const char* b, std::size_t length);

} // namespace platform
