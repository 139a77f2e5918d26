// Cutting the client's text output into lines, for the readers of its reports.
#pragma once

#include <string>
#include <vector>

namespace corvane {

// The lines of `text`, each without its LF and one CR before it (the Windows client ends its lines
// with CR LF); a last line without an end counts, an empty text has none.
inline std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// `text` without the blanks and tabs at its two ends.
inline std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace corvane
