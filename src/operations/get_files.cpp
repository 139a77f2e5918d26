// SccGet: brings local copies to the repository's current ones, without merging, at the cost of the
// client's own update. A controlled file that the working copy's records show unmodified since its
// base revision (or missing) is left to the client's update as it is: brought up to date when the
// repository has a newer revision, not touched otherwise. Only a file that holds changes of its own
// (modified, or in conflict after a merge) is moved aside first, so that the client writes the
// repository's copy afresh instead of merging into it. A folder Get updates the asked folders
// themselves, recursively, the same way: each folder keeps its sticky tag or date and its pending adds
// and removals, as the client's update does. What Get writes is read-only, unless the user had the file
// checked out (writable) before. The Advanced options take the update to a tag, a branch or a date, or
// back to the trunk (forgetting sticky tags and dates), and say whether it creates missing folders and
// removes empty ones; without them the user's preferences say what a Get does with sticky files.
//
// Nothing of the user's is lost: a replaced copy that held the user's changes is kept beside the file
// as ".#name.revision.kept", a file added and never committed stays as it is, still added, and a file
// or folder the Entries do not list is never replaced: where the repository has a file of that name it
// stays as it is and the call reports it in the way, as the client does. Where that would happen in a
// folder that holds changes of the user's, the folder Get changes nothing.
#include "context/client_report.h"
#include "context/scoped_fields.h"
#include "cvs/client_reports.h"
#include "cvs/quoting.h"
#include "operations/fresh_copies.h"
#include "operations/operations.h"
#include "operations/options_record.h"
#include "platform/file_compare.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "workcopy/entries.h"
#include "workcopy/relative_names.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace corvane {

namespace {

// A folder that is not a link.
bool IsRealFolder(const std::string& path) {
    if (platform::IsLink(path)) return false;
    const std::uint32_t attributes = platform::GetAttributes(path);
    return attributes != platform::kInvalidAttributes && (attributes & platform::kAttrDirectory) != 0;
}

// True when `path` names the folder `home` (which ends with its separator) itself, with or without the
// trailing separator.
bool IsWorkingFolder(const std::string& home, LPCSTR path) {
    const std::size_t length = std::strlen(path);
    return (length + 1 == home.size() || length == home.size()) &&
           platform::SamePathPrefix(path, home.c_str(), length);
}

// The files a Get covers, looked at once each before the client runs.
struct GetPlan {
    explicit GetPlan(ProviderContext& context) : copies(context) {}
    FreshCopies copies;
    std::vector<std::string> checkedOut; // writable before: writable after
};

// Prepares the controlled file `path` (`relative` in the Entries, `record` its line) for the update.
// A file with changes of its own is moved aside; an unmodified or missing one is left to the client.
// False when a file could not be moved aside.
bool Prepare(GetPlan& plan, const std::string& path, const std::string& relative, const EntryRecord& record) {
    platform::FileState state;
    platform::QueryFileState(path, state);
    if (state.exists && !state.readOnly && !state.directory) plan.checkedOut.push_back(path);
    // A pending removal is the client's to keep: nothing is there to move.
    if (MarksRemoval(record.revision)) return true;
    if (!DiffersFromRecord(state, record)) {
        if (state.exists) plan.copies.LeaveToClient(path, relative);
        return true;
    }
    return plan.copies.SetAside(path, relative, record.revision);
}

// After the run: the files moved aside are settled (after a failed run only what the Entries confirm
// was written whole counts), and a file the user had checked out stays checked out. True when every
// file moved aside was written anew.
// `names`: the files of a file Get, whose folders' records are all that need reading again.
bool Finish(ProviderContext& context, GetPlan& plan, int result, const std::vector<std::string>* names) {
    EntriesMap after;
    if (result != 0) after = names != nullptr ? EntriesOfFoldersOf(context, *names) : EntriesOfWorkingFolder(context);
    const bool allFresh = plan.copies.Settle(result != 0 ? &after : nullptr);
    for (const std::string& path : plan.checkedOut)
        platform::SetReadOnly(path, false); // writes nothing when it still is writable
    return allFresh;
}

SCCRTN GetFileList(ProviderContext& context, LONG count, LPCSTR* paths) {
    std::vector<std::string> names;
    if (!CutRelativeNames(context.workingDirectory, count, paths, names)) return SCC_E_NONSPECIFICERROR;
    const EntriesMap entries = EntriesOfFoldersOf(context, names);

    std::vector<std::string> listed;
    std::vector<std::size_t> notControlled;
    GetPlan plan(context);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string path = paths[i];
        // A file the Entries do not list stays where it is: the client reports it in the way.
        const EntryRecord* record = FindEntry(entries, names[i]);
        if (record == nullptr) {
            notControlled.push_back(i);
        } else if (IsAddedNotCommitted(*record)) {
            // Nothing to fetch, and an update of it would be one of a file gone astray.
            TellAddedStays(context, path);
            continue;
        } else if (!Prepare(plan, path, names[i], *record)) {
            ReportError(context,
                        "The local copy of " + path + " could not be moved aside; nothing was fetched");
            return SCC_E_ACCESSFAILURE;
        }
        listed.push_back(names[i]);
    }
    if (listed.empty()) return SCC_OK;

    int result = 0;
    SCCRTN failure = SCC_OK;
    {
        // What Get writes is read-only: the user has not checked it out. As many runs as the command
        // line needs; the call reports the first failure, and every run's files are settled below.
        RestoreOnExit<bool> readOnly(context.writableCheckout, context.writableCheckout);
        context.writableCheckout = false;
        result = UpdateFilesInTheirFolder(context, listed, failure);
    }
    const bool allFresh = Finish(context, plan, result, &listed);
    if (failure != SCC_OK) return failure;
    if (!allFresh) {
        ReportError(context, "The CVS client did not fetch every file; the local copies stay as they were");
        return SCC_E_NONSPECIFICERROR;
    }
    // A name the repository does not have either stays as it was, not under control.
    if (!notControlled.empty()) {
        const EntriesMap known = EntriesOfFoldersOf(context, names);
        bool allKnown = true;
        for (const std::size_t i : notControlled) {
            if (FindEntry(known, names[i]) != nullptr) continue;
            ReportError(context, std::string(paths[i]) + " is not under source control; it stays as it was");
            allKnown = false;
        }
        if (!allKnown) return SCC_E_FILENOTCONTROLLED;
    }
    return SCC_OK;
}

// The names the client reported in the way in `text`: its lines "move away `name'; it is in the way".
std::vector<std::string> NamesInTheWay(const std::string& text) {
    static const char kStart[] = "move away `";
    static const char kEnd[] = "'; it is in the way";
    std::vector<std::string> names;
    for (std::size_t at = text.find(kStart); at != std::string::npos; at = text.find(kStart, at + 1)) {
        const std::size_t begin = at + sizeof kStart - 1;
        const std::size_t end = text.find(kEnd, begin);
        const std::size_t line = text.find('\n', begin);
        if (end == std::string::npos || (line != std::string::npos && line < end)) continue;
        std::string name = text.substr(begin, end - begin);
        // A client that ran inside the folder names its files from "./".
        while (name.size() > 2 && name[0] == '.' && name[1] == '/')
            name.erase(0, 2);
        names.push_back(name);
    }
    return names;
}

// Adds to `found` the folders below `folder` (relative name `relative`) named `name` that are not under
// control (no CVS folder of their own); links are not gone through.
void UncontrolledFoldersNamed(const std::string& folder, const std::string& relative, const std::string& name,
                              std::vector<std::string>& found) {
    platform::FileSearch search(folder + platform::kSeparator + "*");
    platform::FoundFile entry;
    std::vector<std::string> subfolders;
    while (search.Next(entry)) {
        if (entry.name == "." || entry.name == ".." || entry.name == "CVS") continue;
        const std::string path = folder + platform::kSeparator + entry.name;
        if (!IsRealFolder(path)) continue;
        const std::string below = relative.empty() ? entry.name : relative + "/" + entry.name;
        if (!IsRealFolder(path + platform::kSeparator + "CVS")) {
            if (entry.name == name) found.push_back(below);
        } else {
            subfolders.push_back(entry.name);
        }
    }
    for (const std::string& sub : subfolders)
        UncontrolledFoldersNamed(folder + platform::kSeparator + sub,
                                 relative.empty() ? sub : relative + "/" + sub, name, found);
}

// A run that stopped at a folder in the way of a file of the repository's: a client on a local root
// ends the whole update with "cannot read file NAME for comparing: Is a directory" (a client of a
// server reports it in the way itself). Adds the folders not under control that carry that name below
// the asked one to `inTheWay`.
void FoldersInTheWay(const std::string& home, const std::string& folder, const std::string& text,
                     std::vector<std::string>& inTheWay) {
    static const char kStart[] = "cannot read file ";
    static const char kEnd[] = " for comparing: Is a directory";
    for (std::size_t at = text.find(kStart); at != std::string::npos; at = text.find(kStart, at + 1)) {
        const std::size_t begin = at + sizeof kStart - 1;
        const std::size_t end = text.find(kEnd, begin);
        if (end == std::string::npos) continue;
        const std::string name = text.substr(begin, end - begin);
        std::string relative = folder;
        for (char& c : relative)
            if (platform::IsSeparator(c)) c = '/';
        std::string local = home + folder;
        while (!local.empty() && platform::IsSeparator(local.back()))
            local.pop_back();
        UncontrolledFoldersNamed(local, relative, name, inTheWay);
    }
}

// The asked folder `folder` (relative to the working folder `home`; empty for the working folder
// itself) brought up to date by the client's update, run inside it so that only its records are read
// and only its administrative folders looked at afterwards. A folder the working copy does not have
// yet (or that is not under control) is named to an update run in the working folder instead: the
// client fetches it when the repository has it and says what it makes of it otherwise. True when
// everything went well; every failure is reported.
bool GetFolder(ProviderContext& context, const std::string& home, const std::string& folder) {
    std::string prefix = folder; // the folder's relative name with its separator, as the keys begin
    if (!prefix.empty()) prefix += platform::kSeparator;
    std::string shown = prefix; // the same as the client writes names, with '/'
    for (char& c : shown)
        if (platform::IsSeparator(c)) c = '/';
    const bool inside = IsRealFolder(home + prefix + "CVS");
    RestoreOnExit<std::string> restore(context.workingDirectory);
    std::string list; // the update's names: the folder itself when it runs in the working folder
    if (inside) {
        context.workingDirectory = home + prefix;
    } else {
        context.workingDirectory = home;
        AppendToFileList(list, folder);
    }

    // The local records are read before anything moves; the files that hold changes of the user's
    // are the ones to move aside.
    EntriesMap entries;
    if (inside) context.ReadEntries(entries, prefix, true);
    std::vector<const EntryRecord*> aside;
    for (const auto& [key, record] : entries) {
        if (IsAddedNotCommitted(record) || MarksRemoval(record.revision)) continue;
        platform::FileState state;
        platform::QueryFileState(home + record.path, state);
        if (DiffersFromRecord(state, record)) aside.push_back(&record);
    }

    // Where the user's changes would be replaced, a dry run first finds what is in the way: a folder
    // with a file or folder in the way stays as it is, changes and all, as the client would leave it.
    if (!aside.empty()) {
        std::uint32_t exitCode = 0;
        std::string text;
        const int dry = context.RunCvsWhole(" -n" + CvsDriver::UpdateTail(list, context.updateOptions), exitCode, text);
        std::vector<std::string> inTheWay;
        for (const std::string& name : NamesInTheWay(text))
            inTheWay.push_back(shown + name);
        // A client of a server says nothing of them in a dry run: it lists the name as one it would
        // fetch, and the name is taken here by something the Entries do not list.
        if (inTheWay.empty())
            for (const UpdateLine& line : ParseUpdateLines(text))
                if ((line.letter == 'U' || line.letter == 'P') && FindEntry(entries, prefix + line.path) == nullptr &&
                    IsTaken(home + prefix + line.path))
                    inTheWay.push_back(shown + line.path);
        if (dry != 0 || exitCode != 0) FoldersInTheWay(home, folder, text, inTheWay);
        if (!inTheWay.empty()) {
            for (const std::string& name : inTheWay)
                ReportError(context, "move away `" + name + "'; it is in the way");
            return false;
        }
        if (dry != 0 || exitCode != 0) {
            ReportFailedRun(context);
            return false;
        }
    }
    GetPlan plan(context);
    for (const auto& [key, record] : entries) {
        if (IsAddedNotCommitted(record)) continue;
        if (!Prepare(plan, home + record.path, record.path, record)) {
            ReportError(context,
                        "The local copy of " + home + record.path + " could not be moved aside; nothing was fetched");
            return false;
        }
    }

    int result = 0;
    {
        // What Get writes is read-only: the user has not checked it out.
        RestoreOnExit<bool> readOnly(context.writableCheckout, context.writableCheckout);
        context.writableCheckout = false;
        result = context.Update(list.empty() ? std::string() : list.substr(1));
    }
    bool ok = true;
    if (result != 0) {
        const std::string text = LastRunText(context);
        ReportFailedRun(context);
        // Said again with the names from the working folder, where the client ran inside the folder.
        std::vector<std::string> inTheWay;
        if (inside)
            for (const std::string& name : NamesInTheWay(text))
                inTheWay.push_back(shown + name);
        FoldersInTheWay(home, folder, text, inTheWay);
        for (const std::string& name : inTheWay)
            ReportError(context, "move away `" + name + "'; it is in the way");
        ok = false;
    }
    context.workingDirectory = home;
    if (!Finish(context, plan, result, nullptr)) {
        ReportError(context, "The CVS client did not fetch every file; the local copies stay as they were");
        ok = false;
    }
    return ok;
}

SCCRTN GetFolders(ProviderContext& context, LONG count, LPCSTR* paths) {
    const std::string home = WithTrailingSeparator(context.workingDirectory);
    context.workingDirectory = home; // what every path of a folder Get hands back
    bool whole = false;
    std::vector<std::string> relatives;
    for (LONG i = 0; i < count; ++i) {
        if (paths[i] == nullptr) return SCC_E_NONSPECIFICERROR;
        if (IsWorkingFolder(home, paths[i])) {
            // The working folder itself covers every later name.
            whole = true;
            break;
        }
        std::string relative;
        if (!CutRelativeName(home, paths[i], relative)) return SCC_E_NONSPECIFICERROR;
        while (!relative.empty() && platform::IsSeparator(relative.back()))
            relative.pop_back();
        relatives.push_back(relative);
    }

    bool ok = true;
    std::vector<std::string> folders; // what the client updates, relative to the working folder
    if (whole) {
        folders.push_back(std::string());
    } else {
        for (const std::string& relative : relatives) {
            const std::string local = home + relative;
            // A file or a link in the folder's place is not replaced by a folder; a folder missing here
            // is fetched by the client when the repository has it.
            if (IsTaken(local) && !IsRealFolder(local)) {
                ReportError(context, "move away `" + relative + "'; it is in the way");
                ok = false;
                continue;
            }
            folders.push_back(relative);
        }
    }
    if (folders.empty()) return ok ? SCC_OK : SCC_E_NONSPECIFICERROR;

    for (const std::string& folder : folders)
        if (!GetFolder(context, home, folder)) ok = false;
    // The working folder fetched again is read-only from now on, and so is everything fetched after it.
    if (whole) context.writableCheckout = false;
    context.workingDirectory = home;
    return ok ? SCC_OK : SCC_E_NONSPECIFICERROR;
}

} // namespace

SCCRTN GetFiles(ProviderContext& context, HWND, LONG count, LPCSTR* paths, LONG options,
                LPCMDOPTS commandOptions) {
    GetChoice choice;
    if (!GetChoiceOf(context, commandOptions, SCC_COMMAND_GET, choice)) return SCC_E_NONSPECIFICERROR;
    // Nothing asked for, nothing done: an empty list would otherwise update the whole working folder.
    if (count <= 0) return SCC_OK;
    if (paths == nullptr) return SCC_E_NONSPECIFICERROR;
    // At a tag, a date or back on the trunk: every update of this call says so.
    RestoreOnExit<std::string> restore(context.updateOptions, context.updateOptions);
    context.updateOptions = UpdateOptionsOf(choice);
    if ((options & SCC_GET_ALL) != 0) return GetFolders(context, count, paths);
    return GetFileList(context, count, paths);
}

} // namespace corvane
