// SccGet: replaces local copies with the repository's current ones, without merging. Files are moved
// aside and updated afresh; folders are replaced by their copies from a fresh checkout of the whole
// module, keeping the files and folders in them that are not under control; the working folder itself
// is checked out again over the existing working copy. What Get writes is read-only, unless the user
// had the file checked out (writable) before.
//
// Nothing of the user's is lost: a replaced copy that held the user's changes is kept beside the file
// as ".#name.revision", and a file the Entries do not list is never replaced: where the repository has
// a file of that name, the folder stays as it is and the call reports the file in the way, as the
// client does.
#include "context/client_report.h"
#include "context/scoped_fields.h"
#include "operations/fresh_copies.h"
#include "operations/operations.h"
#include "platform/file_compare.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "project/temp_folders.h"
#include "workcopy/entries.h"
#include "workcopy/relative_names.h"

#include <cstring>
#include <string>
#include <vector>

namespace corvane {

namespace {

// The name beside a local folder that a folder Get moves it to while the fresh copy takes its place.
std::string OldFolderName(const std::string& folder) {
    return folder + ".corvane-old";
}

// A folder that is not a link.
bool IsRealFolder(const std::string& path) {
    if (platform::IsLink(path)) return false;
    const std::uint32_t attributes = platform::GetAttributes(path);
    return attributes != platform::kInvalidAttributes && (attributes & platform::kAttrDirectory) != 0;
}

// The names in `folder`, without "." and "..". Read whole before anything in the folder is moved.
std::vector<std::string> EntriesOf(const std::string& folder) {
    std::vector<std::string> names;
    platform::FileSearch search(folder + platform::kSeparator + "*");
    platform::FoundFile found;
    while (search.Next(found))
        if (found.name != "." && found.name != "..") names.push_back(found.name);
    return names;
}

// What a folder Get needs while it puts fresh folders in place of local ones.
struct FolderGet {
    ProviderContext& context;
    const EntriesMap& entries; // the local working copy's records, keys relative to the working folder
    bool ok = true;
};

std::string Join(const std::string& relative, const std::string& name) {
    return relative.empty() ? name : relative + platform::kSeparator + name;
}

// The files of the local folder `local` (relative name `relative`) that the Entries do not list and
// that the fresh copy `fresh` has too: the client calls them "in the way", and replacing the folder
// would replace them. Links are not gone through.
void FilesInTheWay(const FolderGet& get, const std::string& local, const std::string& fresh,
                   const std::string& relative, std::vector<std::string>& inTheWay) {
    for (const std::string& name : EntriesOf(local)) {
        const std::string from = local + platform::kSeparator + name;
        const std::string to = fresh + platform::kSeparator + name;
        if (name == "CVS" || !IsTaken(to)) continue;
        if (IsRealFolder(from) && IsRealFolder(to)) {
            FilesInTheWay(get, from, to, Join(relative, name), inTheWay);
        } else if (!IsRealFolder(from) && FindEntry(get.entries, Join(relative, name)) == nullptr) {
            inTheWay.push_back(Join(relative, name));
        }
    }
}

// Moves every entry of the old folder `old` that the fresh folder `fresh` does not have into `fresh`, at
// the same relative place; a folder both have is gone through the same way. What the fresh copy has
// (the controlled files) is taken from it, and so are its CVS administrative folders: the old ones stay
// behind. A controlled file that held the user's changes is kept in the fresh folder as
// ".#name.revision"; one the user had checked out (writable) stays writable. Links are moved as links,
// never followed. True when everything that had to move did.
bool MoveBackWhatTheFreshCopyLacks(FolderGet& get, const std::string& old, const std::string& fresh,
                                   const std::string& relative) {
    bool allMoved = true;
    for (const std::string& name : EntriesOf(old)) {
        const std::string from = old + platform::kSeparator + name;
        const std::string to = fresh + platform::kSeparator + name;
        if (name == "CVS" && IsRealFolder(from)) continue;
        if (!IsTaken(to)) {
            if (!platform::MoveFileTo(from, to)) allMoved = false;
        } else if (IsRealFolder(from) && IsRealFolder(to)) {
            if (!MoveBackWhatTheFreshCopyLacks(get, from, to, Join(relative, name))) allMoved = false;
        } else if (!platform::IsLink(from) && !IsRealFolder(from)) {
            const EntryRecord* record = FindEntry(get.entries, Join(relative, name));
            if (record == nullptr)
                continue; // never here: files in the way keep the folder from being replaced
            const std::uint32_t attributes = platform::GetAttributes(from);
            if (DiffersFromRecord(from, *record)) {
                const std::string kept = KeptCopyName(to, record->revision);
                if (platform::MoveFileTo(from, kept)) {
                    TellKeptCopy(get.context, Join(relative, name), kept);
                } else {
                    allMoved = false;
                }
            }
            if (attributes != platform::kInvalidAttributes && (attributes & platform::kAttrReadOnly) == 0)
                platform::SetAttributes(to, platform::GetAttributes(to) & ~platform::kAttrReadOnly);
        }
    }
    return allMoved;
}

// Puts the fresh copy of a folder in place of the local folder `local` (relative name `relative`). The
// local folder is moved aside first; once the fresh copy is in, what the local folder held that the
// fresh copy does not have (files and folders not under control) is moved back into it, and the rest
// of the old folder is removed. If the fresh copy cannot be moved in, the local folder is moved back.
// Nothing of the user's is removed on the way: an old folder that still holds something that could not
// be moved back stays beside the folder, and one left over from an earlier Get keeps this folder from
// being replaced. Every refusal is reported and fails the call.
void ReplaceFolder(FolderGet& get, const std::string& fresh, const std::string& local,
                   const std::string& relative) {
    if (!IsTaken(local)) {
        if (!platform::MoveFileTo(fresh, local)) {
            ReportError(get.context, "The folder " + local + " could not be created");
            get.ok = false;
        }
        return;
    }
    // A file in the folder's place is not replaced by a folder.
    if (!platform::IsLink(local) && !IsRealFolder(local)) {
        ReportError(get.context, "move away `" + relative + "'; it is in the way");
        get.ok = false;
        return;
    }
    if (IsRealFolder(local)) {
        std::vector<std::string> inTheWay;
        FilesInTheWay(get, local, fresh, relative, inTheWay);
        if (!inTheWay.empty()) {
            for (const std::string& name : inTheWay)
                ReportError(get.context, "move away `" + name + "'; it is in the way");
            get.ok = false;
            return;
        }
    }
    const std::string old = OldFolderName(local);
    if (IsTaken(old)) {
        ReportError(get.context,
                    old + " is left from an earlier Get and holds files of yours; move it away to get " +
                        relative);
        get.ok = false;
        return;
    }
    if (!platform::MoveFileTo(local, old)) {
        ReportError(get.context, "The folder " + local + " could not be moved aside; it stays as it was");
        get.ok = false;
        return;
    }
    if (!platform::MoveFileTo(fresh, local)) {
        platform::MoveFileTo(old, local);
        ReportError(get.context, "The fresh copy of " + relative +
                                     " could not be put in place; the folder stays as it was");
        get.ok = false;
        return;
    }
    // A link in the folder's place goes as a link: nothing it points at is looked at.
    if (IsRealFolder(old) && !MoveBackWhatTheFreshCopyLacks(get, old, local, relative)) {
        ReportError(get.context,
                    "Some of your files in " + relative + " could not be moved back; they stay in " + old);
        get.ok = false;
        return;
    }
    DeleteTree(old);
}

// True when `path` names the folder `home` (which ends with its separator) itself, with or without the
// trailing separator.
bool IsWorkingFolder(const std::string& home, LPCSTR path) {
    const std::size_t length = std::strlen(path);
    return (length + 1 == home.size() || length == home.size()) &&
           platform::SamePathPrefix(path, home.c_str(), length);
}

SCCRTN GetFileList(ProviderContext& context, LONG count, LPCSTR* paths) {
    std::vector<std::string> names;
    if (!CutRelativeNames(context.workingDirectory, count, paths, names)) return SCC_E_NONSPECIFICERROR;
    const EntriesMap entries = EntriesOfWorkingFolder(context);

    std::vector<std::string> checkedOut;
    std::vector<std::size_t> notControlled;
    FreshCopies copies(context);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string path = paths[i];
        // A file the Entries do not list stays where it is: the client reports it in the way.
        const EntryRecord* record = FindEntry(entries, names[i]);
        if (record == nullptr) {
            notControlled.push_back(i);
            continue;
        }
        // One look at the file tells whether the user has it checked out and whether it holds changes.
        platform::FileState state;
        platform::QueryFileState(path, state);
        if (state.exists && !state.readOnly) checkedOut.push_back(path);
        if (!copies.SetAside(path, names[i],
                             DiffersFromRecord(state, *record) ? record->revision : std::string())) {
            ReportError(context,
                        "The local copy of " + path + " could not be moved aside; nothing was fetched");
            return SCC_E_ACCESSFAILURE;
        }
    }

    int result = 0;
    SCCRTN failure = SCC_OK;
    {
        // What Get writes is read-only: the user has not checked it out. As many runs as the command
        // line needs; the call reports the first failure, and every run's files are settled below.
        RestoreOnExit<bool> readOnly(context.writableCheckout, context.writableCheckout);
        context.writableCheckout = false;
        result = context.UpdateBatches(names, [&](const FileBatch&) {
            const SCCRTN code = ReportFailedRun(context);
            if (failure == SCC_OK) failure = code;
        });
    }
    // After a failed run only what the Entries confirm was written whole.
    EntriesMap after;
    if (result != 0) after = EntriesOfWorkingFolder(context);
    const bool allFresh = copies.Settle(result != 0 ? &after : nullptr);
    // A file the user had checked out stays checked out.
    for (const std::string& path : checkedOut)
        platform::SetReadOnly(path, false);
    if (failure != SCC_OK) return failure;
    if (!allFresh) {
        ReportError(context, "The CVS client did not fetch every file; the local copies stay as they were");
        return SCC_E_NONSPECIFICERROR;
    }
    // A name the repository does not have either stays as it was, not under control.
    if (!notControlled.empty()) {
        const EntriesMap known = EntriesOfWorkingFolder(context);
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

SCCRTN GetFolders(ProviderContext& context, LONG count, LPCSTR* paths) {
    const std::string home = WithTrailingSeparator(context.workingDirectory);
    context.workingDirectory = home; // what every path of a folder Get hands back
    std::vector<std::string> relatives(static_cast<std::size_t>(count));
    for (LONG i = 0; i < count; ++i) {
        if (paths[i] == nullptr) return SCC_E_NONSPECIFICERROR;
        if (IsWorkingFolder(home, paths[i])) continue;
        std::string& relative = relatives[static_cast<std::size_t>(i)];
        if (!CutRelativeName(home, paths[i], relative)) return SCC_E_NONSPECIFICERROR;
        while (!relative.empty() && platform::IsSeparator(relative.back()))
            relative.pop_back();
    }

    // The local records are read before anything moves.
    const EntriesMap entries = EntriesOfWorkingFolder(context);
    FolderGet get{context, entries};

    RestoreOnExit<std::string> restore(context.workingDirectory, home);
    const std::string freshCheckout = home + kGetTempFolderName;
    context.workingDirectory = freshCheckout;
    // A get folder left over from an earlier folder Get blocks this one until an open, close or add
    // clears it.
    if (!platform::CreateFolder(freshCheckout)) {
        ReportError(context, freshCheckout + " is left from an earlier Get or cannot be created; open the "
                                             "project again to clear it");
        return SCC_E_NONSPECIFICERROR;
    }
    {
        // The fresh copies are read-only: the user has not checked them out.
        RestoreOnExit<bool> readOnly(context.writableCheckout, context.writableCheckout);
        context.writableCheckout = false;
        if (context.Checkout(std::string()) != 0) return ReportFailedRun(context);
    }
    context.workingDirectory = home;

    const std::string freshModule =
        freshCheckout + platform::kSeparator + context.projectName + platform::kSeparator;
    for (LONG i = 0; i < count; ++i) {
        const std::string& relative = relatives[static_cast<std::size_t>(i)];
        if (relative.empty()) {
            // The working folder itself: checked out again from its parent, over the working copy,
            // read-only from now on; the client merges into files with changes and leaves files in the
            // way alone. Later names are not looked at.
            const std::string parent = ParentFolder(home);
            if (!parent.empty()) context.workingDirectory = parent;
            context.writableCheckout = false;
            if (context.Checkout(std::string()) != 0) return ReportFailedRun(context);
            break;
        }
        const std::string fresh = freshModule + relative;
        const std::uint32_t freshAttributes = platform::GetAttributes(fresh);
        // Without a fresh copy (the repository does not have that folder) the local folder stays.
        if (freshAttributes == platform::kInvalidAttributes ||
            (freshAttributes & platform::kAttrDirectory) == 0 || platform::IsLink(fresh))
            continue;
        ReplaceFolder(get, fresh, home + relative, relative);
    }
    return get.ok ? SCC_OK : SCC_E_NONSPECIFICERROR;
}

} // namespace

SCCRTN GetFiles(ProviderContext& context, HWND, LONG count, LPCSTR* paths, LONG options) {
    // Nothing asked for, nothing done: an empty list would otherwise update the whole working folder.
    if (count <= 0) return SCC_OK;
    if (paths == nullptr) return SCC_E_NONSPECIFICERROR;
    if ((options & SCC_GET_ALL) != 0) return GetFolders(context, count, paths);
    return GetFileList(context, count, paths);
}

} // namespace corvane
