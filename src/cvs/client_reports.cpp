#include "cvs/client_reports.h"
#include "cvs/text_lines.h"

#include <cstring>

namespace corvane {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

std::string NoneIsEmpty(const std::string& value) {
    return value == "(none)" ? std::string() : value;
}

bool IsRevisionStart(const std::string& value) {
    const std::size_t at = !value.empty() && value[0] == '-' ? 1 : 0;
    return at < value.size() && value[at] >= '0' && value[at] <= '9';
}

// "1.3<TAB>rest": the revision and the rest; a value that is not a revision is all first part.
void SplitRevision(const std::string& value, std::string& revision, std::string& rest) {
    if (!IsRevisionStart(value)) {
        revision = value;
        rest.clear();
        return;
    }
    std::size_t end = 0;
    while (end < value.size() && !IsBlank(value[end]))
        ++end;
    revision = value.substr(0, end);
    rest = Trimmed(value.substr(end));
}

} // namespace

bool StatusReport::HasWorkingRevision() const {
    return IsRevisionStart(workingRevision);
}

StatusReport ParseStatusReport(const std::string& text) {
    StatusReport report;
    for (const std::string& line : LinesOf(text)) {
        if (StartsWith(line, "File: ")) {
            if (report.found) break; // the next file's block
            report.found = true;
            // The name is padded with blanks up to the tab before "Status:"; a name may hold blanks.
            std::size_t statusAt = line.rfind("Status: ");
            if (statusAt == std::string::npos || statusAt < 6) statusAt = line.size();
            std::string name = Trimmed(line.substr(6, statusAt - 6));
            if (StartsWith(name, "no file ")) {
                report.missingLocally = true;
                name = name.substr(8);
            }
            report.fileName = name;
            if (statusAt < line.size()) report.status = Trimmed(line.substr(statusAt + 8));
            continue;
        }
        if (!report.found || line.empty() || !IsBlank(line[0])) continue;
        const std::string field = Trimmed(line);
        const std::size_t colon = field.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = field.substr(0, colon);
        const std::string value = Trimmed(field.substr(colon + 1));
        if (key == "Working revision") {
            SplitRevision(value, report.workingRevision, report.workingTime);
        } else if (key == "Repository revision") {
            SplitRevision(value, report.repositoryRevision, report.repositoryFile);
            if (!IsRevisionStart(report.repositoryRevision)) report.repositoryRevision.clear();
        } else if (key == "Sticky Tag") {
            report.stickyTag = NoneIsEmpty(value);
        } else if (key == "Sticky Date") {
            report.stickyDate = NoneIsEmpty(value);
        } else if (key == "Sticky Options") {
            report.stickyOptions = NoneIsEmpty(value);
        }
    }
    return report;
}

std::vector<UpdateLine> ParseUpdateLines(const std::string& text) {
    std::vector<UpdateLine> found;
    for (const std::string& line : LinesOf(text)) {
        if (line.size() < 3 || line[0] == '\0' || line[1] != ' ' ||
            std::strchr("UPAMRC?", line[0]) == nullptr)
            continue;
        UpdateLine entry;
        entry.letter = line[0];
        entry.path = line.substr(2);
        const std::size_t slash = entry.path.find_last_of('/');
        const std::string last = slash == std::string::npos ? entry.path : entry.path.substr(slash + 1);
        if (entry.letter == '?' && last == "CVS") continue;
        found.push_back(std::move(entry));
    }
    return found;
}

bool ReadLockWait(const std::string& line, std::string& owner, std::string& folder) {
    static const std::string kWaiting = "waiting for ", kLock = "'s lock in ";
    const std::size_t waiting = line.find(kWaiting);
    if (waiting == std::string::npos) return false;
    const std::size_t lock = line.find(kLock, waiting + kWaiting.size());
    if (lock == std::string::npos || lock + kLock.size() >= line.size()) return false;
    owner = line.substr(waiting + kWaiting.size(), lock - waiting - kWaiting.size());
    folder = line.substr(lock + kLock.size());
    return true;
}

} // namespace corvane
