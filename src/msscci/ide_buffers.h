// The IDE's text buffers, which have the fixed sizes of the published interface: texts read from them
// stop at their end, and texts written into them are cut to fit.
#pragma once

#include "msscci/msscci.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace corvane {

// An IDE text, read no further than its buffer of `buffer` bytes; empty for a null pointer.
inline std::string IdeText(LPCSTR text, std::size_t buffer) {
    if (text == nullptr) return std::string();
    return std::string(text, strnlen(text, buffer));
}

// Copies `text` into an IDE buffer of `buffer` bytes (at least one), cut to fit and always
// zero-terminated. Nothing is written to a null buffer.
inline void CopyToIde(const std::string& text, LPSTR target, std::size_t buffer) {
    if (target == nullptr) return;
    const std::size_t length = text.size() < buffer ? text.size() : buffer - 1;
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

} // namespace corvane
