// Writing a file afresh: created (or emptied) and written from its start, for files the provider
// makes itself (the diff's copy of a file and its record).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class NewFile {
  public:
    NewFile() = default;
    ~NewFile(); // closes without reporting
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    // Creates `path`, or empties the file there; false when that fails (a folder, no permission).
    bool Create(const std::string& path);
    // Writes all of `size` bytes; false when a write failed.
    bool Write(const char* data, std::size_t size);
    // Closes the file; false when it was not open or the data may not all have reached it.
    bool Close();

  private:
    std::intptr_t handle_ = -1;
};

} // namespace platform
