#include "cvs/log_parse.h"
#include "cvs/text_lines.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <limits>

namespace corvane {

namespace {

const std::string kSeparator(28, '-');
const std::string kEnd(77, '=');
const char* const kEmptyMessage = "*** empty log message ***";

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The text after `prefix`, trimmed.
std::string After(const std::string& line, const char* prefix) {
    return Trimmed(line.substr(std::char_traits<char>::length(prefix)));
}

// Digits separated by single dots, at least two numbers: "1.4", "1.4.2.1", "1.1.1".
bool IsRevisionNumber(const std::string& text) {
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front())) ||
        !std::isdigit(static_cast<unsigned char>(text.back())))
        return false;
    bool dot = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (text[i - 1] == '.') return false;
            dot = true;
        } else if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return dot;
}

std::vector<std::string> NumbersOf(const std::string& revision) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = revision.find('.', start);
        parts.push_back(revision.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}

std::string Joined(const std::vector<std::string>& parts, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count && i < parts.size(); ++i) {
        if (i > 0) text += '.';
        text += parts[i];
    }
    return text;
}

// "revision 1.4" or "revision 1.4\tlocked by: kim;": the number and the lock's holder.
bool ReadRevisionLine(const std::string& line, std::string& number, std::string& lockedBy) {
    if (!StartsWith(line, "revision ")) return false;
    std::string rest = line.substr(9);
    std::string lock;
    const std::size_t tab = rest.find('\t');
    if (tab != std::string::npos) {
        const std::string tail = Trimmed(rest.substr(tab + 1));
        if (!StartsWith(tail, "locked by:")) return false;
        lock = Trimmed(tail.substr(10));
        if (!lock.empty() && lock.back() == ';') lock.pop_back();
        rest = rest.substr(0, tab);
    }
    if (!IsRevisionNumber(rest)) return false;
    number = rest;
    lockedBy = Trimmed(lock);
    return true;
}

bool IsDateLine(const std::string& line) {
    return StartsWith(line, "date: ") && line.find(";  author: ") != std::string::npos;
}

// The fields of a date line ("date: ...;  author: ...;  state: ...;  lines: +a -b;  commitid: ...;").
void ReadDateLine(const std::string& line, LogRevision& revision) {
    std::size_t start = 0;
    while (start < line.size()) {
        std::size_t end = line.find(';', start);
        if (end == std::string::npos) end = line.size();
        const std::string field = Trimmed(line.substr(start, end - start));
        start = end + 1;
        const std::size_t colon = field.find(": ");
        if (colon == std::string::npos) continue;
        const std::string key = field.substr(0, colon);
        const std::string value = Trimmed(field.substr(colon + 2));
        if (key == "date")
            revision.date = value;
        else if (key == "author")
            revision.author = value;
        else if (key == "state")
            revision.state = value;
        else if (key == "lines")
            revision.lines = value;
        else if (key == "commitid")
            revision.commitId = value;
    }
    revision.timeKnown = ParseLogDate(revision.date, revision.time);
}

// "branches:  1.4.2;  1.4.4;": the branch numbers, or false when the line is not one.
bool ReadBranchesLine(const std::string& line, std::vector<std::string>& branches) {
    if (!StartsWith(line, "branches:")) return false;
    std::vector<std::string> found;
    std::size_t start = 9;
    for (;;) {
        const std::size_t end = line.find(';', start);
        const std::string item =
            Trimmed(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            if (!item.empty()) return false;
            break;
        }
        if (!IsRevisionNumber(item)) return false;
        found.push_back(item);
        start = end + 1;
    }
    if (found.empty()) return false;
    branches = std::move(found);
    return true;
}

bool ReadNumber(const std::string& text, std::size_t& at, std::size_t digits, int& value) {
    if (at + digits > text.size()) return false;
    value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const char c = text[at + i];
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    at += digits;
    return true;
}

bool Expect(const std::string& text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(int year, int month, int day) {
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
}

// The revisions of one file, from the line after its "description:" line.
class FileReader {
  public:
    FileReader(const std::vector<std::string>& lines, LogFile& file) : lines_(lines), file_(file) {}

    // A separator that a revision really follows, while revisions are still to come.
    bool IsSeparatorAt(std::size_t i) const {
        if (lines_[i] != kSeparator || i + 2 >= lines_.size()) return false;
        if (file_.selectedRevisions >= 0 &&
            static_cast<long>(file_.revisions.size()) >= file_.selectedRevisions)
            return false;
        std::string number, lock;
        return ReadRevisionLine(lines_[i + 1], number, lock) && IsDateLine(lines_[i + 2]);
    }

    // The line that ends the file's log: once every selected revision is read; or, when the counts
    // disagree with what was read, one that the end of the text or the next file's log follows.
    bool IsEndAt(std::size_t i) const {
        if (lines_[i] != kEnd) return false;
        if (file_.selectedRevisions < 0 ||
            static_cast<long>(file_.revisions.size()) >= file_.selectedRevisions)
            return true;
        if (i + 1 == lines_.size()) return true;
        return lines_[i + 1].empty() && (i + 2 == lines_.size() || StartsWith(lines_[i + 2], "RCS file: "));
    }

    // Reads from `i` (the line after "description:") to the end line; returns the index after it.
    std::size_t Read(std::size_t i) {
        std::vector<std::string>* text = &description_;
        while (i < lines_.size()) {
            if (IsEndAt(i)) {
                ++i;
                break;
            }
            if (IsSeparatorAt(i)) {
                Finish();
                LogRevision revision;
                ReadRevisionLine(lines_[i + 1], revision.revision, revision.lockedBy);
                ReadDateLine(lines_[i + 2], revision);
                i += 3;
                if (i < lines_.size() && ReadBranchesLine(lines_[i], revision.branches)) ++i;
                file_.revisions.push_back(std::move(revision));
                text = &message_;
                continue;
            }
            text->push_back(lines_[i]);
            ++i;
        }
        Finish();
        file_.description = JoinLines(description_);
        return i;
    }

  private:
    static std::string JoinLines(const std::vector<std::string>& lines) {
        std::string text;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (k > 0) text += '\n';
            text += lines[k];
        }
        return text;
    }

    // Gives the message read so far to the last revision.
    void Finish() {
        if (file_.revisions.empty()) return;
        LogRevision& last = file_.revisions.back();
        if (message_.size() == 1 && message_[0] == kEmptyMessage) message_.clear();
        last.message = JoinLines(message_);
        message_.clear();
    }

    const std::vector<std::string>& lines_;
    LogFile& file_;
    std::vector<std::string> description_;
    std::vector<std::string> message_;
};

// Reads "total revisions: 7;\tselected revisions: 7".
void ReadCounts(const std::string& line, LogFile& file) {
    auto number = [&line](const char* key) -> long {
        const std::size_t at = line.find(key);
        if (at == std::string::npos) return -1;
        std::size_t k = at + std::char_traits<char>::length(key);
        while (k < line.size() && line[k] == ' ')
            ++k;
        long value = 0;
        bool any = false;
        while (k < line.size() && std::isdigit(static_cast<unsigned char>(line[k])) && value < 100000000) {
            value = value * 10 + (line[k] - '0');
            any = true;
            ++k;
        }
        return any ? value : -1;
    };
    file.totalRevisions = number("total revisions:");
    file.selectedRevisions = number("selected revisions:");
}

// Gives each symbolic name to the revision it points at (a branch's to the revision it sprouts from).
void PlaceTags(LogFile& file) {
    for (const auto& [name, number] : file.symbolicNames) {
        const std::vector<std::string> parts = NumbersOf(number);
        std::string target = number;
        std::string label = name;
        if (parts.size() >= 4 && parts.size() % 2 == 0 && parts[parts.size() - 2] == "0") {
            // A branch tag: 1.4.0.2 names branch 1.4.2, which sprouts from 1.4.
            target = Joined(parts, parts.size() - 2);
            label += " (branch " + target + "." + parts.back() + ")";
        } else if (parts.size() >= 3 && parts.size() % 2 == 1) {
            // A branch number itself (the vendor branch 1.1.1), which sprouts from 1.1.
            target = Joined(parts, parts.size() - 1);
            label += " (branch " + number + ")";
        }
        for (LogRevision& revision : file.revisions)
            if (revision.revision == target) revision.tags.push_back(label);
    }
}

void SortNewestFirst(LogFile& file) {
    constexpr std::int64_t kUnknown = std::numeric_limits<std::int64_t>::min();
    std::stable_sort(file.revisions.begin(), file.revisions.end(),
                     [](const LogRevision& a, const LogRevision& b) {
                         return (a.timeKnown ? a.time : kUnknown) > (b.timeKnown ? b.time : kUnknown);
                     });
}

} // namespace

bool ParseLogDate(const std::string& date, std::int64_t& seconds) {
    std::size_t at = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadNumber(date, at, 4, year) || at >= date.size()) return false;
    const char dateSeparator = date[at];
    if (dateSeparator != '/' && dateSeparator != '-') return false;
    if (!Expect(date, at, dateSeparator) || !ReadNumber(date, at, 2, month) ||
        !Expect(date, at, dateSeparator) || !ReadNumber(date, at, 2, day) || !Expect(date, at, ' ') ||
        !ReadNumber(date, at, 2, hour) || !Expect(date, at, ':') || !ReadNumber(date, at, 2, minute) ||
        !Expect(date, at, ':') || !ReadNumber(date, at, 2, second))
        return false;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return false;
    int offset = 0; // minutes east of UTC
    if (at < date.size()) {
        if (!Expect(date, at, ' ') || at >= date.size()) return false;
        const char sign = date[at];
        if (sign != '+' && sign != '-') return false;
        ++at;
        int hours = 0, minutes = 0;
        if (!ReadNumber(date, at, 2, hours) || !ReadNumber(date, at, 2, minutes) || at != date.size())
            return false;
        offset = (hours * 60 + minutes) * (sign == '-' ? -1 : 1);
    }
    seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second -
              static_cast<std::int64_t>(offset) * 60;
    return true;
}

LogText ParseLog(const std::string& text) {
    const std::vector<std::string> lines = LinesOf(text);
    LogText log;
    std::size_t i = 0;
    while (i < lines.size()) {
        const std::string& line = lines[i];
        if (!StartsWith(line, "RCS file: ")) {
            if (!line.empty()) log.otherLines.push_back(line);
            ++i;
            continue;
        }
        LogFile file;
        file.rcsFile = After(line, "RCS file: ");
        ++i;
        enum class List { None, Locks, Access, Symbols } list = List::None;
        bool ended = false;
        while (i < lines.size()) {
            const std::string& header = lines[i];
            if (header == kEnd) { // a log without revisions or description (log -h, -R)
                ++i;
                ended = true;
                break;
            }
            if (header == "description:") {
                ++i;
                break;
            }
            ++i;
            if (!header.empty() && header[0] == '\t') {
                if (list == List::Symbols) {
                    const std::size_t colon = header.rfind(": ");
                    if (colon != std::string::npos)
                        file.symbolicNames.emplace_back(Trimmed(header.substr(1, colon - 1)),
                                                        Trimmed(header.substr(colon + 2)));
                }
                continue;
            }
            list = List::None;
            if (StartsWith(header, "Working file:"))
                file.workingFile = After(header, "Working file:");
            else if (StartsWith(header, "head:"))
                file.head = After(header, "head:");
            else if (StartsWith(header, "branch:"))
                file.defaultBranch = After(header, "branch:");
            else if (StartsWith(header, "locks:"))
                list = List::Locks;
            else if (StartsWith(header, "access list:"))
                list = List::Access;
            else if (StartsWith(header, "symbolic names:"))
                list = List::Symbols;
            else if (StartsWith(header, "keyword substitution:"))
                file.keywordMode = After(header, "keyword substitution:");
            else if (StartsWith(header, "total revisions:"))
                ReadCounts(header, file);
        }
        if (!ended) i = FileReader(lines, file).Read(i);
        SortNewestFirst(file);
        PlaceTags(file);
        log.files.push_back(std::move(file));
    }
    return log;
}

} // namespace corvane
