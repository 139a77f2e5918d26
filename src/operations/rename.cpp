// Rename and move: the IDE has already renamed the local file; the repository follows. The old name
// is scheduled for removal (its history stays in the repository's Attic), the new name is added with
// the old one's keyword mode, in folders added to the repository level by level where the new name
// lies in folders the repository does not have yet, and both reach the repository in one commit run
// whose message says where the file came from. The client checks both files up to date before it
// commits either; a commit that fails leaves both names as they were: the new one is no longer
// scheduled for adding and the old one no longer for removal. What is committed under the new name is
// the revision the user had: changes not checked in stay local changes of the new name.
#include "context/client_report.h"
#include "cvs/quoting.h"
#include "operations/fresh_copies.h"
#include "operations/operations.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "workcopy/entries.h"
#include "workcopy/relative_names.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

namespace {

bool IsFile(const std::string& path) {
    platform::FileState state;
    return platform::QueryFileState(path, state) && state.exists && !state.directory;
}

bool IsWorkingFolder(const std::string& folder) {
    return IsFile(folder + "CVS" + platform::kSeparator + "Entries");
}

std::string FileList(const std::string& name) {
    std::string list;
    AppendToFileList(list, name);
    return list;
}

// The keyword option of a record ("-kb", "-ko", ...), or empty for the default mode.
std::string KeywordOption(const EntryRecord& record) {
    const std::string& o = record.options;
    if (o.size() < 3 || o.compare(0, 2, "-k") != 0) return std::string();
    for (std::size_t i = 2; i < o.size(); ++i)
        if (o[i] < 'a' || o[i] > 'z') return std::string();
    return o;
}

// Takes back a schedule that did not reach the repository: the new name stops being added (the
// client drops a never committed file only when it is missing, so the user's file stands aside
// meanwhile) and the old one stops being removed (the client's resurrect writes the old name anew;
// that copy is the client's, and goes again, since the IDE has the file under its new name).
void TakeBack(ProviderContext& context, const std::string& folder, const std::string& oldName,
              const std::string& newName, bool newAdded, bool oldRemoved) {
    if (newAdded) {
        const std::string path = folder + newName;
        const std::string aside = UnusedName(path, ".corvane-rename");
        if (platform::MoveFileTo(path, aside)) {
            context.Remove(FileList(newName));
            platform::MoveFileTo(aside, path);
        }
    }
    if (oldRemoved) {
        context.Add(FileList(oldName), std::string());
        platform::SetReadOnly(folder + oldName, false);
        platform::DeleteFileAt(folder + oldName);
    }
}

// Schedules the new name for adding, with the old one's keyword mode.
int AddNewName(ProviderContext& context, const std::string& newName, const std::string& keyword) {
    return context.Add((keyword.empty() ? std::string() : " " + keyword) + FileList(newName), std::string());
}

// Schedules the new name for adding and the old one for removal (the old file is no longer on disk, so
// the forced remove only schedules it; a file never committed it drops from the schedule). A remove
// that failed takes the add back.
SCCRTN ScheduleRename(ProviderContext& context, const std::string& folder, const std::string& oldName,
                      const std::string& newName, const std::string& keyword) {
    if (AddNewName(context, newName, keyword) != 0) return ReportFailedRun(context, SCC_E_OPNOTPERFORMED);
    if (context.Remove(FileList(oldName)) != 0) {
        const SCCRTN code = ReportFailedRun(context);
        TakeBack(context, folder, oldName, newName, true, false);
        return code;
    }
    return SCC_OK;
}

// Schedules the rename and commits both names in one run. The add comes first: the client refuses it
// when the repository already holds a file of that name ("added independently by second party"), and
// nothing has been scheduled yet.
SCCRTN ScheduleAndCommit(ProviderContext& context, const std::string& folder, const std::string& oldName,
                         const std::string& newName, const std::string& keyword) {
    const SCCRTN scheduled = ScheduleRename(context, folder, oldName, newName, keyword);
    if (scheduled != SCC_OK) return scheduled;
    if (context.Commit("Renamed from " + oldName + " to " + newName, FileList(oldName) + FileList(newName)) !=
        0) {
        const SCCRTN code = ReportFailedRun(context);
        TakeBack(context, folder, oldName, newName, true, true);
        return code;
    }
    return SCC_OK;
}

} // namespace

SCCRTN RenameFile(ProviderContext& context, LPCSTR oldPath, LPCSTR newPath) {
    if (context.localProjectPath.empty()) return SCC_E_PROJNOTOPEN;
    if (oldPath == nullptr || newPath == nullptr) return SCC_E_NONSPECIFICERROR;
    const std::string folder = WithTrailingSeparator(context.workingDirectory);
    std::string oldName, newName;
    if (!CutRelativeName(folder, oldPath, oldName)) {
        ReportError(context, std::string(oldPath) + " lies outside the project; it was not renamed");
        return SCC_E_FILENOTCONTROLLED;
    }
    if (!CutRelativeName(folder, newPath, newName)) {
        ReportError(context,
                    std::string(newPath) + " lies outside the project; " + oldPath + " was not renamed");
        return SCC_E_OPNOTPERFORMED;
    }
    const EntriesMap entries = EntriesOfWorkingFolder(context);
    const EntryRecord* record = FindEntry(entries, oldName);
    if (record == nullptr || MarksRemoval(record->revision)) {
        ReportError(context, std::string(oldPath) + " is not under source control; it was not renamed");
        return SCC_E_FILENOTCONTROLLED;
    }
    const EntryRecord* taken = FindEntry(entries, newName);
    if (taken != nullptr && !MarksRemoval(taken->revision)) {
        ReportError(context, std::string(newPath) + " is already under source control; " + oldPath +
                                 " was not renamed");
        return SCC_E_OPNOTPERFORMED;
    }
    if (!IsFile(newPath) || platform::PathTaken(oldPath)) {
        ReportError(context, std::string("The file is not renamed on disk from ") + oldPath + " to " +
                                 newPath + "; the repository was not changed");
        return SCC_E_OPNOTPERFORMED;
    }

    // The folders of the new name that the repository does not have yet, from the top down: a folder
    // reaches the repository as soon as it is added, and a folder is added only inside one that is
    // already a working folder.
    for (std::size_t at = newName.find(platform::kSeparator); at != std::string::npos;
         at = newName.find(platform::kSeparator, at + 1)) {
        const std::string level = newName.substr(0, at);
        if (IsWorkingFolder(folder + level + platform::kSeparator)) continue;
        if (context.Add(FileList(level), std::string()) != 0)
            return ReportFailedRun(context, SCC_E_OPNOTPERFORMED);
    }

    // A file only scheduled for adding is not in the repository yet: the schedule moves to the new
    // name, and nothing is committed.
    if (record->revision == "0")
        return ScheduleRename(context, folder, oldName, newName, KeywordOption(*record));

    // A file with changes of the user's that are not checked in: the rename commits the revision the
    // user has, not the changes. The user's file stands aside while the client commits a copy of that
    // revision under the new name, and then comes back, still showing its changes.
    const std::string newFile = folder + newName;
    std::string aside;
    if (DiffersFromRecord(newFile, *record)) {
        aside = UnusedName(newFile, ".corvane-rename");
        if (!platform::MoveFileTo(newFile, aside)) {
            ReportError(context, std::string("Your changes to ") + newPath +
                                     " could not be set aside; the repository was not changed");
            return SCC_E_ACCESSFAILURE;
        }
        // -Q (a global option, before the command): the client would otherwise write its warning that the old
        // file was lost into the copy.
        std::uint32_t exitCode = 1;
        context.workingDirectory = folder;
        if (context.RunCvsToFile(" -Q update -p -r " + QuoteArgument(record->revision) + FileList(oldName),
                                 exitCode, newFile) != kRunOk ||
            exitCode != 0) {
            const SCCRTN code = ReportFailedRun(context, SCC_E_OPNOTPERFORMED);
            platform::DeleteFileAt(newFile);
            platform::MoveFileTo(aside, newFile);
            return code;
        }
    }
    const SCCRTN result = ScheduleAndCommit(context, folder, oldName, newName, KeywordOption(*record));
    if (!aside.empty()) {
        platform::SetReadOnly(newFile, false);
        platform::DeleteFileAt(newFile);
        if (!platform::MoveFileTo(aside, newFile))
            ReportError(context, std::string("Your changes to ") + newPath + " are kept as " + aside);
    }
    return result;
}

} // namespace corvane
