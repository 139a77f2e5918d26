// The settings reader and writer (profile files on POSIX). The input is cut at "\xfe\xff" into the
// file's text, a section, a key and a value; without a value part the key is removed, and without a
// key part the whole section.
//
// Properties: reading any text ends and stays in bounds; a write that is refused leaves the file as
// it was, byte for byte; after a write every other key reads as before, and every other section lists
// as before; the key written reads back as its value does (blanks at either end dropped, one matching
// pair of quotes dropped).
#include "fuzz_support.h"
#include "platform/profile.h"

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kMissing = "\x01missing";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\x1a';
}

std::string Trim(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A C string of a part: the caller's text ends at its first zero byte.
std::string AsCString(const std::string& part) {
    return part.substr(0, part.find('\0'));
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Get(const std::string& section, const std::string& key, const std::string& file) {
    std::vector<char> buffer(1 << 14);
    const std::size_t n = platform::GetProfileString(section.c_str(), key.c_str(), kMissing, buffer.data(),
                                                     buffer.size(), file);
    return std::string(buffer.data(), n);
}

std::string Section(const std::string& section, const std::string& file) {
    std::vector<char> buffer(1 << 15);
    const std::size_t n = platform::GetProfileSection(section.c_str(), buffer.data(), buffer.size(), file);
    return std::string(buffer.data(), n);
}

// Names the text may hold, found by a rough reading of its own: every "[...]" line a section, every
// line with "=" a key of the section above it. Each is looked up through the reader before and after.
void Candidates(const std::string& text, std::set<std::string>& sections,
                std::set<std::pair<std::string, std::string>>& keys) {
    std::istringstream lines(text);
    std::string line, section;
    sections.insert(section);
    while (std::getline(lines, line) && sections.size() + keys.size() < 64) {
        line = Trim(AsCString(line));
        const std::size_t close = line.rfind(']');
        if (!line.empty() && line[0] == '[' && close != std::string::npos && close > 0) {
            section = Trim(line.substr(1, close - 1));
            sections.insert(section);
        } else if (line.find('=') != std::string::npos) {
            keys.emplace(section, Trim(line.substr(0, line.find('='))));
        }
    }
}

// What the reader gives for a value written as `value`.
std::string ReadsAs(const std::string& value) {
    const std::string trimmed = Trim(value);
    if (trimmed.size() >= 2 && (trimmed[0] == '"' || trimmed[0] == '\'') && trimmed.back() == trimmed[0])
        return trimmed.substr(1, trimmed.size() - 2);
    return trimmed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string file = fuzz::ScratchFolder() + "/config.ini";
    const std::vector<std::string> parts = fuzz::SplitAt(data, size, "\xfe\xff");
    const std::string& text = parts[0];
    FUZZ_CHECK(fuzz::WriteFile(file, text));

    const std::string section = parts.size() > 1 ? AsCString(parts[1]) : std::string("CVS");
    const bool hasKey = parts.size() > 2;
    const std::string key = hasKey ? AsCString(parts[2]) : std::string();
    const bool hasValue = parts.size() > 3;
    const std::string value = hasValue ? AsCString(parts[3]) : std::string();

    std::set<std::string> sections;
    std::set<std::pair<std::string, std::string>> keys;
    Candidates(text, sections, keys);
    keys.emplace(section, key);
    std::vector<std::string> sectionsBefore, valuesBefore;
    for (const std::string& name : sections)
        sectionsBefore.push_back(Section(name, file));
    for (const auto& pair : keys)
        valuesBefore.push_back(Get(pair.first, pair.second, file));

    const bool written = platform::WriteProfileString(section.c_str(), hasKey ? key.c_str() : nullptr,
                                                      hasValue ? value.c_str() : nullptr, file);
    if (!written) {
        FUZZ_CHECK(ReadWhole(file) == text);
        return 0;
    }

    const std::string writtenSection = Lower(Trim(section));
    const std::string writtenKey = Lower(Trim(key));
    std::size_t i = 0;
    for (const std::string& name : sections) {
        if (Lower(Trim(name)) != writtenSection) FUZZ_CHECK(Section(name, file) == sectionsBefore[i]);
        ++i;
    }
    i = 0;
    for (const auto& pair : keys) {
        const bool same = Lower(Trim(pair.first)) == writtenSection;
        if (!same || (hasKey && Lower(Trim(pair.second)) != writtenKey))
            FUZZ_CHECK(Get(pair.first, pair.second, file) == valuesBefore[i]);
        ++i;
    }
    if (hasKey && hasValue) FUZZ_CHECK(Get(section, key, file) == ReadsAs(value));
    return 0;
}
