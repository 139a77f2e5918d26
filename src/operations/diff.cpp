// Diff: whether a local file differs from its version in the repository, in time, size or contents.
// The provider keeps a private checkout of the whole module in the project's administrative folder
// (CVS/corvane.tmp/<module>/), fetched on the first diff and reused by every later one, and compares the
// local file with the copy's file or with the copy's Entries record. Nothing is shown to the user: the
// whole answer is the status code.
#include "operations/diff.h"

#include "context/client_report.h"
#include "context/scoped_fields.h"
#include "operations/operations.h"
#include "platform/file_compare.h"
#include "platform/files.h"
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

SCCRTN DiffFile(ProviderContext& context, HWND, LPCSTR path, LONG options) {
    const std::string projectFolder = WithTrailingSeparator(context.localProjectPath);
    std::string relative;
    if (!CutRelativeName(projectFolder, path, relative)) return SCC_E_FILENOTEXIST;
    const std::string key = LowerAscii(relative);

    // workingDirectory points at the project folder when the call ends, whichever way it ends.
    RestoreOnExit<std::string> restore(context.workingDirectory, projectFolder);
    context.workingDirectory = projectFolder;
    EntriesMap project;
    context.ReadEntries(project, std::string());
    if (project.find(key) == project.end()) return SCC_E_FILENOTEXIST;
    if (platform::GetAttributes(path) == platform::kInvalidAttributes) return SCC_E_FILENOTEXIST;

    const std::string cacheFolder = projectFolder + DiffTempFolderName() + platform::kSeparator;
    const std::string copyFolder = cacheFolder + context.projectName + platform::kSeparator;
    EntriesMap copyEntries;
    context.workingDirectory = copyFolder;
    if (context.ReadEntries(copyEntries, std::string()) == 0) {
        platform::CreateFolder(cacheFolder.substr(0, cacheFolder.size() - 1));
        context.workingDirectory = cacheFolder;
        const FetchPoint point = FetchPointOf(project);
        if (context.Checkout(point.revision, point.date) != 0)
            return ReportFailedRun(context, SCC_E_ACCESSFAILURE);
        context.workingDirectory = copyFolder;
        context.ReadEntries(copyEntries, std::string());
    }
    context.workingDirectory = projectFolder;

    const auto found = copyEntries.find(key);
    if (found == copyEntries.end()) return SCC_E_FILENOTCONTROLLED;
    if (options & SCC_DIFF_QD_TIME) return CompareTimes(path, found->second);
    if (options & SCC_DIFF_QD_CHECKSUM) return CompareSizes(path, copyFolder + relative);
    if (options & SCC_DIFF_QD_CONTENTS) return CompareContents(path, copyFolder + relative);
    return SCC_OK;
}

} // namespace corvane
