// What the fuzz targets share: checking a property, cutting an input into parts, and a scratch folder
// of the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {

// A property that does not hold ends the run, with the property and where it is, so that libFuzzer
// keeps the input that broke it.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: property does not hold: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

// The input cut at every `marker`; an input without one is one part.
inline std::vector<std::string> SplitAt(const std::uint8_t* data, std::size_t size,
                                        const std::string& marker) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t found = text.find(marker, start);
        if (found == std::string::npos) break;
        parts.push_back(text.substr(start, found - start));
        start = found + marker.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

// A fresh folder of this process for the files a target writes, on a memory file system when there
// is one, removed at exit.
std::string ScratchFolder();

// Writes `text` as the whole file at `path` (folders must exist); false when that failed.
bool WriteFile(const std::string& path, const std::string& text);

// The number of open descriptors of this process.
int OpenDescriptors();

} // namespace fuzz
