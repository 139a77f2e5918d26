// Diff: whether a local file differs from its version in the repository, in time, size or contents.
// The provider keeps private copies of the files it was asked about in the project's administrative
// folder (CVS/corvane.tmp/<module>/<the file's relative path>), each fetched alone on the first diff
// of its file ("update -p", the repository's current revision on the file's sticky tag or date,
// written straight into the copy) and reused by every later one, and compares the local file with the copy
// or with the copy's record. The records are kept beside the copies in the form of the client's (CVS/Entries
// in each copy folder, "/name/revision/time//tag"); the revision there is the one the working copy recorded
// for the file when the copy was fetched, so the copy holds that revision or a later one. Once the working
// copy records another revision (a Get, a check-in), the copy is fetched again: a diff never compares with a
// revision older than the working copy's. A quick diff shows nothing to the user: the whole answer is the
// status code. Without a quick-diff flag the Differences window shows the client's own diff instead
// (diff_window.cpp).
#include "operations/diff.h"
#include "operations/diff_window.h"

#include "context/client_report.h"
#include "context/scoped_fields.h"
#include "cvs/quoting.h"
#include "operations/fresh_copies.h"
#include "operations/operations.h"
#include "platform/file_compare.h"
#include "platform/files.h"
#include "platform/new_file.h"
#include "platform/paths.h"
#include "project/temp_folders.h"
#include "workcopy/entries.h"
#include "workcopy/relative_names.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace corvane {

namespace {

constexpr std::size_t kBlockSize = 1024 * 1024;

// Where the copy is fetched: at the sticky tag or sticky date of the working copy's first record. The
// Entries field carries a type letter before the value: "Trel" for the branch or tag rel, "Nrel" for a
// non-branch tag, "D2037.01.01.00.00.00" for a date (UTC, year month day hour minute second; a year of
// two digits is of the 1900s). The client takes a tag with -r and a date with -D, in a form of its own
// date parser ("2037-01-01 00:00:00 UTC"): it refuses the Entries form either way.
struct FetchPoint {
    std::string revision;
    std::string date;
};

std::string DateOfEntries(const std::string& text) {
    unsigned fields[6] = {};
    std::size_t count = 0, at = 0;
    while (count < 6 && at < text.size()) {
        std::size_t digits = 0;
        unsigned value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 9) {
            value = value * 10 + static_cast<unsigned>(text[at] - '0');
            ++at;
            ++digits;
        }
        if (digits == 0) return std::string();
        if (count == 0 && digits <= 2) value += 1900;
        fields[count++] = value;
        if (at < text.size() && text[at] != '.') return std::string();
        ++at;
    }
    if (count != 6) return std::string();
    char formatted[64];
    std::snprintf(formatted, sizeof formatted, "%04u-%02u-%02u %02u:%02u:%02u UTC", fields[0], fields[1],
                  fields[2], fields[3], fields[4], fields[5]);
    return formatted;
}

FetchPoint FetchPointOf(const EntriesMap& entries) {
    FetchPoint point;
    if (entries.empty()) return point;
    const std::string& tagDate = entries.begin()->second.tagDate;
    if (tagDate.size() > 1 && (tagDate[0] == 'T' || tagDate[0] == 'N')) point.revision = tagDate.substr(1);
    if (tagDate.size() > 1 && tagDate[0] == 'D') point.date = DateOfEntries(tagDate.substr(1));
    return point;
}

bool IsLeapYear(unsigned year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Whether the time can be turned into a file time: the range and the calendar the system accepts
// (years 1601 to 30827). The day of the week is not looked at.
bool IsValidFileTime(const platform::SystemTime& t) {
    static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.year < 1601 || t.year > 30827 || t.month < 1 || t.month > 12) return false;
    unsigned days = kDays[t.month - 1];
    if (t.month == 2 && IsLeapYear(t.year)) days = 29;
    return t.day >= 1 && t.day <= days && t.hour < 24 && t.minute < 60 && t.second < 60 &&
           t.milliseconds < 1000;
}

bool SameInstant(const platform::SystemTime& a, const platform::SystemTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second && a.milliseconds == b.milliseconds;
}

SCCRTN CompareTimes(const std::string& localPath, const EntryRecord& record) {
    platform::FileState state;
    if (!platform::QueryFileState(localPath, state)) return SCC_E_FILENOTEXIST;
    if (!IsValidFileTime(record.timestamp)) return SCC_I_FILEDIFFERS;
    return SameInstant(record.timestamp, state.lastWrite) ? SCC_OK : SCC_I_FILEDIFFERS;
}

// Opens both files and reads their sizes; SCC_OK when that worked.
SCCRTN OpenBoth(const std::string& localPath, const std::string& copyPath, platform::ComparedFile& local,
                platform::ComparedFile& copy, std::uint64_t& localSize, std::uint64_t& copySize) {
    if (!local.Open(localPath)) return SCC_E_FILENOTEXIST;
    if (!copy.Open(copyPath)) return SCC_E_FILENOTCONTROLLED;
    if (!local.Size(localSize) || !copy.Size(copySize)) return SCC_E_NONSPECIFICERROR;
    return SCC_OK;
}

// The time as the client writes it in an Entries record: "Mon Jan  1 00:00:00 2024", UTC.
std::string EntryTimeText(const platform::SystemTime& t) {
    static const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %2u %02u:%02u:%02u %u", kDays[t.dayOfWeek % 7],
                  kMonths[(t.month + 11) % 12], static_cast<unsigned>(t.day), static_cast<unsigned>(t.hour),
                  static_cast<unsigned>(t.minute), static_cast<unsigned>(t.second),
                  static_cast<unsigned>(t.year));
    return text;
}

// The whole of a small file (at most `limit` bytes); empty when it is larger or cannot be read.
std::string SmallFileText(const std::string& path, std::size_t limit) {
    platform::ReadOnlyFile file;
    std::uint64_t size = 0;
    if (!file.Open(path) || !file.Size(size) || size > limit) return std::string();
    std::string text(static_cast<std::size_t>(size), '\0');
    std::size_t got = 0;
    if (!file.Read(&text[0], text.size(), got)) return std::string();
    text.resize(got);
    return text;
}

// Writes the record of the copy `name` into `copyDir`'s CVS/Entries (copyDir ends with its
// separator), in place of an earlier record of the same name.
bool RecordCopy(const std::string& copyDir, const std::string& name, const std::string& revision,
                const platform::SystemTime& written, const std::string& tagDate) {
    const std::string entries = copyDir + "CVS" + platform::kSeparator + "Entries";
    const std::string old = SmallFileText(entries, 64u * 1024 * 1024);
    const std::string start = "/" + LowerAscii(name) + "/";
    std::string text;
    for (std::size_t at = 0; at < old.size();) {
        std::size_t end = old.find('\n', at);
        end = end == std::string::npos ? old.size() : end + 1;
        const std::string line = old.substr(at, end - at);
        if (LowerAscii(line.substr(0, start.size())) != start) text += line;
        at = end;
    }
    text += "/" + name + "/" + revision + "/" + EntryTimeText(written) + "//" + tagDate + "\n";
    const std::string fresh = UnusedName(entries, ".corvane-new");
    platform::NewFile file;
    if (!file.Create(fresh) || !file.Write(text.data(), text.size()) || !file.Close()) {
        platform::DeleteFileAt(fresh);
        return false;
    }
    platform::DeleteFileAt(entries);
    return platform::MoveFileTo(fresh, entries);
}

// Creates each missing folder of `path` below `base` (both with their trailing separators).
void CreateFoldersBelow(const std::string& base, const std::string& path) {
    for (std::size_t at = base.size(); at < path.size(); ++at)
        if (platform::IsSeparator(path[at])) platform::CreateFolder(path.substr(0, at));
}

// Whether a fetch's output is the client's one line saying that the repository has no revision of the
// file to give (removed there, not on the tag, never committed) rather than a file's contents.
bool SaysNothingToFetch(const std::string& fetched) {
    const std::string text = SmallFileText(fetched, 1024);
    if (text.empty() || text.back() != '\n' || text.find('\n') != text.size() - 1) return false;
    if (text.find(" update: ") == std::string::npos) return false;
    static const char* const kPhrases[] = {"is no longer in the repository", "is not (any longer) pertinent",
                                           "to create an entry for", "nothing known about"};
    for (const char* phrase : kPhrases)
        if (text.find(phrase) != std::string::npos) return true;
    return false;
}

// Fetches the repository's revision of `relative` at `point` into `copyPath` and records it in
// `copyDir` with the working copy's `record`: the client prints the file ("update -p", run in the
// project folder) straight into the copy, so that nothing is written to a working copy and the client
// has no reason to wait for the clock. SCC_OK when the copy is in place.
SCCRTN FetchCopy(ProviderContext& context, const std::string& projectFolder, const std::string& relative,
                 const FetchPoint& point, const std::string& copyDir, const std::string& name,
                 const EntryRecord& record) {
    CreateFoldersBelow(projectFolder, copyDir + "CVS" + platform::kSeparator);
    const std::string copyPath = copyDir + name;
    const std::string fetched = UnusedName(copyPath, ".corvane-new");
    std::string tail = " update -p";
    if (!point.revision.empty())
        tail += " -r " + QuoteArgument(point.revision);
    else if (!point.date.empty())
        tail += " -D " + QuoteArgument(point.date);
    AppendToFileList(tail, relative);
    context.workingDirectory = projectFolder;
    std::uint32_t exitCode = 1;
    const int run = context.RunCvsToFile(tail, exitCode, fetched);
    if (run != kRunOk || exitCode != 0) {
        platform::DeleteFileAt(fetched);
        return ReportFailedRun(context, SCC_E_ACCESSFAILURE);
    }
    if (SaysNothingToFetch(fetched)) {
        platform::DeleteFileAt(fetched);
        return SCC_E_FILENOTCONTROLLED;
    }
    platform::SetAttributes(copyPath, 0);
    platform::DeleteFileAt(copyPath);
    platform::FileState state;
    if (!platform::MoveFileTo(fetched, copyPath) || !platform::QueryFileState(copyPath, state) ||
        !RecordCopy(copyDir, name, record.revision, state.lastWrite, record.tagDate)) {
        platform::DeleteFileAt(fetched);
        return SCC_E_ACCESSFAILURE;
    }
    return SCC_OK;
}

} // namespace

SCCRTN CompareSizes(const std::string& localPath, const std::string& copyPath) {
    platform::ComparedFile local, copy;
    std::uint64_t localSize = 0, copySize = 0;
    const SCCRTN opened = OpenBoth(localPath, copyPath, local, copy, localSize, copySize);
    if (opened != SCC_OK) return opened;
    return localSize == copySize ? SCC_OK : SCC_I_FILEDIFFERS;
}

SCCRTN CompareContents(const std::string& localPath, const std::string& copyPath) {
    platform::ComparedFile local, copy;
    std::uint64_t localSize = 0, copySize = 0;
    const SCCRTN opened = OpenBoth(localPath, copyPath, local, copy, localSize, copySize);
    if (opened != SCC_OK) return opened;
    if (localSize != copySize) return SCC_I_FILEDIFFERS;

    const std::unique_ptr<char[]> localBlock(new char[kBlockSize]);
    const std::unique_ptr<char[]> copyBlock(new char[kBlockSize]);
    // Every full block, then the tail (empty when the size is a multiple of the block). A file that
    // changes length while it is read gives reads of different lengths: it differs.
    const std::uint64_t fullBlocks = localSize / kBlockSize;
    for (std::uint64_t block = 0; block <= fullBlocks; ++block) {
        std::size_t gotLocal = 0, gotCopy = 0;
        if (!local.Read(localBlock.get(), kBlockSize, gotLocal) ||
            !copy.Read(copyBlock.get(), kBlockSize, gotCopy))
            return SCC_E_NONSPECIFICERROR;
        if (gotLocal != gotCopy || std::memcmp(localBlock.get(), copyBlock.get(), gotCopy) != 0)
            return SCC_I_FILEDIFFERS;
    }
    return SCC_OK;
}

unsigned IgnoredBy(long options) {
    unsigned ignore = 0;
    if (options & SCC_DIFF_IGNORECASE) ignore |= kIgnoreCase;
    if (options & SCC_DIFF_IGNORESPACE) ignore |= kIgnoreSpace;
    return ignore;
}

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// A file's bytes as the comparison that leaves out `ignore` sees them, one at a time: letters
// lower-cased; under kIgnoreSpace each run of blanks inside a line as one space, blanks before a line
// feed or the end of the file as nothing, and the file's last line feed as nothing (a line feed is
// held back until something follows it). Read in blocks of 1 MiB.
class NormalizedBytes {
  public:
    NormalizedBytes(platform::ComparedFile& file, unsigned ignore)
        : file_(file), ignore_(ignore), block_(new char[kBlockSize]) {}

    // The next byte into `c`; false at the end (or when a read failed: Failed()).
    bool Next(char& c) {
        while (taken_ == queued_) {
            taken_ = queued_ = 0;
            char raw = 0;
            if (!Raw(raw)) return false; // held-back blanks and line feed are dropped at the end
            if (ignore_ & kIgnoreCase && raw >= 'A' && raw <= 'Z') raw = static_cast<char>(raw - 'A' + 'a');
            if (!(ignore_ & kIgnoreSpace)) {
                queue_[queued_++] = raw;
            } else if (IsBlank(raw)) {
                blanks_ = true;
            } else if (raw == '\n') {
                blanks_ = false;                        // blanks at the end of a line are nothing
                if (newline_) queue_[queued_++] = '\n'; // the held one goes out, this one is held
                newline_ = true;
            } else {
                // Something that is not white space: what was held back goes out before it.
                if (newline_) queue_[queued_++] = '\n';
                if (blanks_) queue_[queued_++] = ' ';
                queue_[queued_++] = raw;
                newline_ = blanks_ = false;
            }
        }
        c = queue_[taken_++];
        return true;
    }

    bool Failed() const { return failed_; }
    // Whether a zero byte was read: the client takes such a file for binary and compares it exactly.
    bool SawZero() const { return sawZero_; }

  private:
    bool Raw(char& c) {
        if (at_ == got_) {
            if (ended_) return false;
            at_ = 0;
            if (!file_.Read(block_.get(), kBlockSize, got_)) {
                failed_ = true;
                ended_ = true;
                got_ = 0;
                return false;
            }
            if (got_ == 0) {
                ended_ = true;
                return false;
            }
        }
        c = block_[at_++];
        if (c == '\0') sawZero_ = true;
        return true;
    }

    platform::ComparedFile& file_;
    unsigned ignore_;
    std::unique_ptr<char[]> block_;
    std::size_t at_ = 0, got_ = 0;
    bool ended_ = false, failed_ = false, sawZero_ = false;
    bool blanks_ = false;  // blanks were read since the last byte given out
    bool newline_ = false; // a line feed is held back
    char queue_[3] = {};   // bytes to give out before reading on
    std::size_t queued_ = 0, taken_ = 0;
};

} // namespace

SCCRTN CompareContents(const std::string& localPath, const std::string& copyPath, unsigned ignore) {
    if (ignore == 0) return CompareContents(localPath, copyPath);
    platform::ComparedFile local, copy;
    std::uint64_t localSize = 0, copySize = 0;
    const SCCRTN opened = OpenBoth(localPath, copyPath, local, copy, localSize, copySize);
    if (opened != SCC_OK) return opened;
    NormalizedBytes a(local, ignore), b(copy, ignore);
    for (;;) {
        char x = 0, y = 0;
        const bool more = a.Next(x);
        const bool moreCopy = b.Next(y);
        if (a.Failed() || b.Failed()) return SCC_E_NONSPECIFICERROR;
        if (more != moreCopy || x != y) return SCC_I_FILEDIFFERS;
        if (!more) break;
    }
    // Equal once case or space are left out; binary contents are equal only byte for byte.
    if (a.SawZero() || b.SawZero()) return CompareContents(localPath, copyPath);
    return SCC_OK;
}

SCCRTN DiffFile(ProviderContext& context, HWND window, LPCSTR path, LONG options, const DiffChoice& choice) {
    const std::string projectFolder = WithTrailingSeparator(context.localProjectPath);
    std::string relative;
    if (!CutRelativeName(projectFolder, path, relative)) return SCC_E_FILENOTEXIST;
    const std::string key = LowerAscii(relative);

    // The file's folder and its name in it; only that folder's Entries are read, of the working copy
    // and of the copies.
    const std::size_t cut = platform::NameStart(relative);
    const std::string folder = relative.substr(0, cut);
    const std::string name = relative.substr(cut);

    // workingDirectory points at the project folder when the call ends, whichever way it ends.
    RestoreOnExit<std::string> restore(context.workingDirectory, projectFolder);
    context.workingDirectory = projectFolder + folder;
    EntriesMap project;
    context.ReadEntries(project, folder, false);
    const auto record = project.find(key);
    if (record == project.end()) return SCC_E_FILENOTEXIST;
    if (platform::GetAttributes(path) == platform::kInvalidAttributes) return SCC_E_FILENOTEXIST;
    // Without a quick-diff flag: the Differences window, from the client's own diff.
    if (!(options & SCC_DIFF_QUICK_DIFF)) {
        context.workingDirectory = projectFolder;
        return ShowDifferences(context, window, relative, record->second, options, choice);
    }
    // Added and not committed yet: the repository has no revision of it.
    if (record->second.revision == "0") return SCC_E_FILENOTCONTROLLED;
    // Against anything but the base, the client compares: the kept copy is of the base revision.
    if (choice.against != DiffChoice::Against::Base) {
        context.workingDirectory = projectFolder;
        return QuickDiffAgainst(context, relative, options, choice);
    }

    const std::string copyFolder = projectFolder + DiffTempFolderName() + platform::kSeparator +
                                   context.projectName + platform::kSeparator;
    const std::string copyDir = copyFolder + folder;
    EntriesMap copyEntries;
    context.workingDirectory = copyDir;
    context.ReadEntries(copyEntries, folder, false);
    auto found = copyEntries.find(key);
    if (found == copyEntries.end() || found->second.revision != record->second.revision) {
        const SCCRTN fetched = FetchCopy(context, projectFolder, relative, FetchPointOf(EntriesMap{*record}),
                                         copyDir, name, record->second);
        if (fetched != SCC_OK) return fetched;
        copyEntries.clear();
        context.workingDirectory = copyDir;
        context.ReadEntries(copyEntries, folder, false);
        found = copyEntries.find(key);
    }
    context.workingDirectory = projectFolder;

    if (found == copyEntries.end()) return SCC_E_FILENOTCONTROLLED;
    if (options & SCC_DIFF_QD_TIME) return CompareTimes(path, found->second);
    if (options & SCC_DIFF_QD_CHECKSUM) return CompareSizes(path, copyDir + name);
    // Letter case and white space mean nothing in a file stored as binary.
    const unsigned ignore = record->second.options == "-kb" ? 0u : IgnoredBy(options);
    return CompareContents(path, copyDir + name, ignore);
}

} // namespace corvane
