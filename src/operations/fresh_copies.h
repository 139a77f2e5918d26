// Local copies that the client is about to write afresh (get, check-out, undo check-out). Each is moved
// aside rather than deleted, and put back, attributes and all, when the client did not write a new one:
// a client that fails or cannot start, or a file the repository does not have, never costs the user
// the local copy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

class FreshCopies {
  public:
    FreshCopies() = default;
    ~FreshCopies(); // settles what is still set aside, on every path
    FreshCopies(const FreshCopies&) = delete;
    FreshCopies& operator=(const FreshCopies&) = delete;

    // Moves the file at `path` aside, clearing its read-only attribute first. A missing file (or a
    // folder) is left as it is; the client may still fetch it.
    void SetAside(const std::string& path);

    // After the client ran: drops the copies of files it wrote anew and puts the others back. True when
    // every file set aside was written anew.
    bool Settle();

  private:
    struct Aside {
        std::string path;
        std::uint32_t attributes;
    };
    std::vector<Aside> aside_;
};

} // namespace corvane
