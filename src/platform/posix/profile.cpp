// Profile (.ini) files with the semantics of the Windows profile functions, on POSIX.
//
// Reading: a line "[name]" opens a section; a line "key=value" is an entry, key and value trimmed of
// white space; a line that starts with ';' is a comment; lines before the first section belong to
// none. Section and key names match without regard to ASCII letter case; when a name occurs twice
// the first one counts. A value enclosed in a matching pair of double or single quotes is returned
// without them by GetProfileString (and so by GetProfileInt), but listed as it stands by
// GetProfileSection, as Windows does. A line with no '=' is listed by GetProfileSection but has no
// value for GetProfileString. A UTF-8 byte-order mark at the start is skipped. A zero byte ends the
// text of its line, as it does for the Windows functions. Reading takes time linear in the file's
// size, whatever its lines.
//
// Writing edits the text of the file: an existing value is replaced where it stands, a new key goes
// after the last line of its section, a new section at the end of the file, and every other byte
// stays as it was (comments, blank lines, spacing, line ends). New lines take the line end the file
// already uses (CRLF or LF; LF for a new file). The new text goes to a temporary file in the same
// folder, which then replaces the old one, so that a failed write never leaves half a file. A file
// without any write bit is read-only and is not written, as on Windows. Names and values that would
// change the structure of the file (a line break anywhere, a key that is empty, holds '=' or starts
// like a section or a comment) are refused.
#include "platform/profile.h"

#include "platform/posix/descriptors.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\x1a';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::string Trim(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(text[begin]))
        ++begin;
    while (end > begin && IsSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// One line of the file, by its offsets into the text.
struct Line {
    enum class Kind { Blank, Comment, Section, Entry };
    Kind kind = Kind::Blank;
    std::size_t start = 0;      // first byte of the line
    std::size_t contentEnd = 0; // end of the line without its line end
    std::size_t next = 0;       // start of the following line
    std::string name;           // section name or key, trimmed
    bool hasValue = false;      // an entry with '='
    std::size_t valueBegin = 0; // the trimmed value, as offsets
    std::size_t valueEnd = 0;
};

struct Profile {
    std::string text;
    bool exists = false;
    bool unreadable = false; // there is something at the path, but it could not be read whole
    struct stat info {};
    std::vector<Line> lines;
    std::string lineEnd = "\n";

    // Range of line indexes [first, last) of the first section named `section`; header = its header.
    bool FindSection(const std::string& section, std::size_t& header, std::size_t& last) const {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind != Line::Kind::Section || !SameName(lines[i].name, section)) continue;
            header = i;
            last = i + 1;
            while (last < lines.size() && lines[last].kind != Line::Kind::Section)
                ++last;
            return true;
        }
        return false;
    }

    const Line* FindEntry(const std::string& section, const std::string& key) const {
        std::size_t header, last;
        if (!FindSection(section, header, last)) return nullptr;
        for (std::size_t i = header + 1; i < last; ++i)
            if (lines[i].kind == Line::Kind::Entry && SameName(lines[i].name, key)) return &lines[i];
        return nullptr;
    }

    std::string Value(const Line& line) const {
        return text.substr(line.valueBegin, line.valueEnd - line.valueBegin);
    }
};

// The last ']' of text[begin, end), or npos; only that range is looked at, so that a file of lines
// without a closing bracket is read in time linear in its size.
std::size_t LastCloseBracket(const std::string& text, std::size_t begin, std::size_t end) {
    for (std::size_t i = end; i > begin; --i)
        if (text[i - 1] == ']') return i - 1;
    return std::string::npos;
}

void Parse(Profile& profile) {
    const std::string& text = profile.text;
    std::size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const std::size_t firstBreak = text.find('\n');
    if (firstBreak != std::string::npos && firstBreak > 0 && text[firstBreak - 1] == '\r')
        profile.lineEnd = "\r\n";
    while (pos < text.size()) {
        Line line;
        line.start = pos;
        const std::size_t lf = text.find('\n', pos);
        line.next = lf == std::string::npos ? text.size() : lf + 1;
        line.contentEnd = lf == std::string::npos ? text.size() : lf;
        if (line.contentEnd > line.start && text[line.contentEnd - 1] == '\r') --line.contentEnd;
        // A zero byte ends the line's text, as the Windows profile functions read it: what follows it
        // on the line is neither name nor value, and no value ever holds a zero byte.
        if (const void* zero = std::memchr(text.data() + line.start, '\0', line.contentEnd - line.start))
            line.contentEnd = static_cast<std::size_t>(static_cast<const char*>(zero) - text.data());
        pos = line.next;

        std::size_t begin = line.start, end = line.contentEnd;
        while (begin < end && IsSpace(text[begin]))
            ++begin;
        while (end > begin && IsSpace(text[end - 1]))
            --end;
        const std::size_t close =
            begin < end && text[begin] == '[' ? LastCloseBracket(text, begin + 1, end) : std::string::npos;
        if (begin == end) {
            line.kind = Line::Kind::Blank;
        } else if (text[begin] == ';') {
            line.kind = Line::Kind::Comment;
        } else if (close != std::string::npos) {
            line.kind = Line::Kind::Section;
            line.name = Trim(text.substr(begin + 1, close - begin - 1));
        } else {
            line.kind = Line::Kind::Entry;
            const void* found = std::memchr(text.data() + begin, '=', end - begin);
            if (found == nullptr) {
                line.name = text.substr(begin, end - begin);
            } else {
                const std::size_t equals =
                    static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
                line.name = Trim(text.substr(begin, equals - begin));
                line.hasValue = true;
                std::size_t value = equals + 1;
                while (value < end && IsSpace(text[value]))
                    ++value;
                line.valueBegin = value;
                line.valueEnd = end;
            }
        }
        profile.lines.push_back(std::move(line));
    }
}

// Reads and parses the file; a missing or unreadable file reads as an empty profile.
Profile Load(const std::string& file) {
    Profile profile;
    const int fd = posix::OpenForReading(file.c_str());
    if (fd < 0) {
        profile.unreadable = errno != ENOENT && errno != ENOTDIR;
        return profile;
    }
    if (fstat(fd, &profile.info) != 0 || S_ISDIR(profile.info.st_mode)) {
        close(fd);
        profile.unreadable = true;
        return profile;
    }
    profile.exists = true;
    char buffer[16384];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Read as empty, but never written over: its contents are not known.
            profile.unreadable = true;
            profile.text.clear();
        }
        if (got <= 0) break;
        profile.text.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    Parse(profile);
    return profile;
}

// Copies a list of strings as the Windows profile functions return one: each string ended by a zero
// byte, the list ended by a second one. A list too long for the buffer is cut, still ended by two
// zero bytes, and the result is then size - 2.
std::size_t CopyList(const std::vector<std::string>& items, char* buffer, std::size_t size) {
    if (!buffer || size == 0) return 0;
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    std::size_t pos = 0;
    for (const std::string& item : items) {
        if (pos + item.size() + 2 > size) {
            if (pos < size - 2) std::memcpy(buffer + pos, item.data(), size - 2 - pos);
            buffer[size - 2] = '\0';
            buffer[size - 1] = '\0';
            return size - 2;
        }
        std::memcpy(buffer + pos, item.data(), item.size());
        pos += item.size();
        buffer[pos++] = '\0';
    }
    buffer[pos] = '\0';
    if (pos == 0) buffer[1] = '\0';
    return pos;
}

std::size_t CopyText(const std::string& text, char* buffer, std::size_t size) {
    if (!buffer || size == 0) return 0;
    const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

std::string StripQuotes(const std::string& value) {
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        return value.substr(1, value.size() - 2);
    return value;
}

// The value that GetProfileString would return; false when the file, section, key or value is missing.
bool LookUp(const char* section, const char* key, const std::string& file, std::string& value) {
    const Profile profile = Load(file);
    const Line* line = profile.FindEntry(Trim(section), Trim(key));
    if (!line || !line->hasValue) return false;
    value = StripQuotes(profile.Value(*line));
    return true;
}

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

bool ValidSectionName(const std::string& name) {
    return !name.empty() && !HasLineBreak(name);
}

bool ValidKeyName(const std::string& name) {
    return CanBeProfileKey(name);
}

// Loads the file to be edited; false when it must not be written over (unreadable, or read-only).
bool LoadForWriting(const std::string& file, Profile& profile) {
    profile = Load(file);
    if (profile.unreadable) return false;
    return !profile.exists || (profile.info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// Appends a new section with its `body` lines at the end of `text`, a blank line before it.
void AppendSection(const Profile& profile, const std::string& section, const std::string& body,
                   std::string& text) {
    const std::string& eol = profile.lineEnd;
    if (!text.empty() && text.back() != '\n') text += eol;
    if (!profile.lines.empty() && profile.lines.back().kind != Line::Kind::Blank) text += eol;
    text += "[" + section + "]" + eol + body;
}

// The last line of the section [header, last) that is not blank (the header when there is none): new
// keys go after it, so that blank lines stay in front of the next section.
std::size_t LastFilledLine(const Profile& profile, std::size_t header, std::size_t last) {
    std::size_t after = header;
    for (std::size_t i = header + 1; i < last; ++i)
        if (profile.lines[i].kind != Line::Kind::Blank) after = i;
    return after;
}

std::string LowerName(const std::string& name) {
    std::string lower = name;
    for (char& c : lower)
        c = Lower(c);
    return lower;
}

// Writes `text` in place of `file`: a temporary file beside it with the old file's mode and owner,
// flushed to disk and renamed over the old one.
bool Replace(const std::string& file, const Profile& profile, const std::string& text) {
    std::string target = file;
    struct stat link;
    if (lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // Write through the link to the file it names; the link stays.
        char* resolved = realpath(file.c_str(), nullptr);
        if (!resolved) return false;
        target = resolved;
        std::free(resolved);
    }
    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = posix::WriteAll(fd, text.data(), text.size());
    if (ok && profile.exists) {
        // Keep the owner where allowed to (as root); a user may only keep the mode.
        ok = fchown(fd, profile.info.st_uid, profile.info.st_gid) == 0 || errno == EPERM;
        ok = ok && fchmod(fd, profile.info.st_mode & 07777) == 0;
    }
    if (ok) ok = fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (ok) ok = rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temporary.c_str());
    return ok;
}

} // namespace

std::size_t GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                             std::size_t size, const std::string& file) {
    if (!buffer || size == 0) return 0;
    if (!section || !key) {
        // Without a section: the names of all sections; without a key: the keys of the section.
        const Profile profile = Load(file);
        std::vector<std::string> names;
        if (!section) {
            for (const Line& line : profile.lines)
                if (line.kind == Line::Kind::Section) names.push_back(line.name);
        } else {
            std::size_t header, last;
            if (profile.FindSection(Trim(section), header, last))
                for (std::size_t i = header + 1; i < last; ++i)
                    if (profile.lines[i].kind == Line::Kind::Entry && profile.lines[i].hasValue)
                        names.push_back(profile.lines[i].name);
        }
        return CopyList(names, buffer, size);
    }
    std::string value;
    if (!LookUp(section, key, file, value)) {
        // Windows drops trailing blanks of the default.
        value = defaultValue ? defaultValue : "";
        while (!value.empty() && value.back() == ' ')
            value.pop_back();
    }
    return CopyText(value, buffer, size);
}

int GetProfileInt(const char* section, const char* key, int defaultValue, const std::string& file) {
    if (!section || !key) return defaultValue;
    std::string value;
    if (!LookUp(section, key, file, value)) return defaultValue;
    // An optional sign, then the leading decimal digits; no digits (an empty value too) is 0.
    std::size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
    std::uint32_t number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        number = number * 10u + static_cast<std::uint32_t>(value[i] - '0');
    if (negative) number = 0u - number;
    return static_cast<int>(number);
}

std::size_t GetProfileSection(const char* section, char* buffer, std::size_t size, const std::string& file) {
    if (!buffer || size == 0) return 0;
    std::vector<std::string> items;
    if (section) {
        const Profile profile = Load(file);
        std::size_t header, last;
        if (profile.FindSection(Trim(section), header, last)) {
            for (std::size_t i = header + 1; i < last; ++i) {
                const Line& line = profile.lines[i];
                if (line.kind != Line::Kind::Entry) continue;
                items.push_back(line.hasValue ? line.name + "=" + profile.Value(line) : line.name);
            }
        }
    }
    return CopyList(items, buffer, size);
}

bool WriteProfileString(const char* section, const char* key, const char* value, const std::string& file) {
    if (!section) return false;
    const std::string sectionName = Trim(section);
    if (!ValidSectionName(sectionName)) return false;
    const std::string keyName = key ? Trim(key) : std::string();
    if (key && !ValidKeyName(keyName)) return false;
    if (value && HasLineBreak(value)) return false;

    Profile profile;
    if (!LoadForWriting(file, profile)) return false;
    const std::string& eol = profile.lineEnd;
    std::string text = profile.text;

    std::size_t header = 0, last = 0;
    const bool haveSection = profile.FindSection(sectionName, header, last);
    if (!key) {
        // No key: the whole section goes, its header and every line up to the next section.
        if (!haveSection) return true;
        const std::size_t from = profile.lines[header].start;
        const std::size_t to = last < profile.lines.size() ? profile.lines[last].start : text.size();
        text.erase(from, to - from);
    } else if (!haveSection) {
        if (!value) return true;
        AppendSection(profile, sectionName, keyName + "=" + value + eol, text);
    } else {
        std::vector<const Line*> matches;
        for (std::size_t i = header + 1; i < last; ++i)
            if (profile.lines[i].kind == Line::Kind::Entry && SameName(profile.lines[i].name, keyName))
                matches.push_back(&profile.lines[i]);
        if (!value) {
            // Every line of the key goes, so that no older duplicate shows through. The text is copied
            // once around them, so that many duplicates cost no more than one.
            std::string kept;
            kept.reserve(text.size());
            std::size_t from = 0;
            for (const Line* match : matches) {
                kept.append(text, from, match->start - from);
                from = match->next;
            }
            kept.append(text, from, std::string::npos);
            text.swap(kept);
        } else if (!matches.empty()) {
            const Line& line = *matches.front();
            if (line.hasValue)
                text.replace(line.valueBegin, line.valueEnd - line.valueBegin, value);
            else
                text.insert(line.contentEnd, std::string("=") + value);
        } else {
            const Line& line = profile.lines[LastFilledLine(profile, header, last)];
            std::string insert = keyName + "=" + value + eol;
            if (text[line.next - 1] != '\n') insert = eol + insert; // last line without a line end
            text.insert(line.next, insert);
        }
    }
    if (profile.exists && text == profile.text) return true;
    return Replace(file, profile, text);
}

bool WriteProfileStrings(const char* section, const ProfileEntries& entries, const std::string& file) {
    if (!section) return false;
    const std::string sectionName = Trim(section);
    if (!ValidSectionName(sectionName)) return false;
    // Each key once, by its name without letter case; a later entry of the same key gives its value.
    std::vector<std::pair<std::string, std::string>> keys;
    std::unordered_map<std::string, std::size_t> indexOf;
    for (const auto& [key, value] : entries) {
        const std::string keyName = Trim(key);
        if (!ValidKeyName(keyName) || HasLineBreak(value)) return false;
        const auto [at, added] = indexOf.emplace(LowerName(keyName), keys.size());
        if (added)
            keys.emplace_back(keyName, value);
        else
            keys[at->second].second = value;
    }

    Profile profile;
    if (!LoadForWriting(file, profile)) return false;
    const std::string& eol = profile.lineEnd;
    const std::string& old = profile.text;
    std::string text;
    text.reserve(old.size() + 64 * keys.size());
    std::vector<bool> placed(keys.size(), false);
    std::size_t header = 0, last = 0;
    if (!profile.FindSection(sectionName, header, last)) {
        std::string body;
        for (const auto& [key, value] : keys)
            body += key + "=" + value + eol;
        text = old;
        AppendSection(profile, sectionName, body, text);
    } else {
        // One copy of the text: the values of keys already there replaced in passing, then the new
        // keys after the section's last filled line.
        std::size_t copied = 0;
        for (std::size_t i = header + 1; i < last; ++i) {
            const Line& line = profile.lines[i];
            if (line.kind != Line::Kind::Entry) continue;
            const auto found = indexOf.find(LowerName(line.name));
            if (found == indexOf.end() || placed[found->second]) continue;
            placed[found->second] = true;
            const std::string& value = keys[found->second].second;
            if (line.hasValue) {
                text.append(old, copied, line.valueBegin - copied);
                text += value;
                copied = line.valueEnd;
            } else {
                text.append(old, copied, line.contentEnd - copied);
                text += "=" + value;
                copied = line.contentEnd;
            }
        }
        const Line& after = profile.lines[LastFilledLine(profile, header, last)];
        text.append(old, copied, after.next - copied);
        bool first = true;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (placed[k]) continue;
            if (first && old[after.next - 1] != '\n') text += eol; // last line without a line end
            first = false;
            text += keys[k].first + "=" + keys[k].second + eol;
        }
        text.append(old, after.next, std::string::npos);
    }
    if (profile.exists && text == old) return true;
    return Replace(file, profile, text);
}

} // namespace platform
