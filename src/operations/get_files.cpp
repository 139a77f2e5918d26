// SccGet: replaces local copies with the repository's current ones, without merging. Files are deleted
// and updated afresh; folders are replaced by their copies from a fresh checkout of the whole module,
// keeping the files and folders in them that are not under control; the working folder itself is
// checked out again over the existing working copy.
#include "context/scoped_fields.h"
#include "operations/fresh_copies.h"
#include "operations/operations.h"
#include "platform/file_compare.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "project/temp_folders.h"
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

// Whether anything stands at `path`; a link counts as itself, wherever it points (or if it points
// nowhere).
bool Exists(const std::string& path) {
    return platform::IsLink(path) || platform::GetAttributes(path) != platform::kInvalidAttributes;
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

// Moves every entry of the old folder `old` that the fresh folder `fresh` does not have into `fresh`, at
// the same relative place; a folder both have is gone through the same way. What the fresh copy has
// (the controlled files) is taken from it, and so are its CVS administrative folders: the old ones stay
// behind. Links are moved as links, never followed. True when everything that had to move did.
bool MoveBackWhatTheFreshCopyLacks(const std::string& old, const std::string& fresh) {
    bool allMoved = true;
    for (const std::string& name : EntriesOf(old)) {
        const std::string from = old + platform::kSeparator + name;
        const std::string to = fresh + platform::kSeparator + name;
        if (name == "CVS" && IsRealFolder(from)) continue;
        if (!Exists(to)) {
            if (!platform::MoveFileTo(from, to)) allMoved = false;
        } else if (IsRealFolder(from) && IsRealFolder(to)) {
            if (!MoveBackWhatTheFreshCopyLacks(from, to)) allMoved = false;
        }
    }
    return allMoved;
}

// Puts the fresh copy of a folder in place of the local folder `local`. The local folder is moved aside
// first; once the fresh copy is in, what the local folder held that the fresh copy does not have (files
// and folders not under control) is moved back into it, and the rest of the old folder is removed. If
// the fresh copy cannot be moved in, the local folder is moved back. Nothing of the user's is removed
// on the way: an old folder that still holds something that could not be moved back stays beside the
// folder, and one left over from an earlier Get keeps this folder from being replaced.
void ReplaceFolder(const std::string& fresh, const std::string& local) {
    if (!Exists(local)) {
        platform::MoveFileTo(fresh, local);
        return;
    }
    // A file in the folder's place is not replaced by a folder.
    if (!platform::IsLink(local) && !IsRealFolder(local)) return;
    const std::string old = OldFolderName(local);
    if (Exists(old)) return;
    if (!platform::MoveFileTo(local, old)) return;
    if (!platform::MoveFileTo(fresh, local)) {
        platform::MoveFileTo(old, local);
        return;
    }
    // A link in the folder's place goes as a link: nothing it points at is looked at.
    if (IsRealFolder(old) && !MoveBackWhatTheFreshCopyLacks(old, local)) return;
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
    std::string fileList;
    if (!BuildRelativeFileList(context.workingDirectory, count, paths, fileList))
        return SCC_E_NONSPECIFICERROR;
    FreshCopies copies;
    for (LONG i = 0; i < count; ++i)
        copies.SetAside(paths[i]);
    const int result = context.Update(fileList);
    return copies.Settle() && result == 0 ? SCC_OK : SCC_E_NONSPECIFICERROR;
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

    RestoreOnExit<std::string> restore(context.workingDirectory, home);
    const std::string freshCheckout = home + kGetTempFolderName;
    context.workingDirectory = freshCheckout;
    // A get folder left over from an earlier folder Get blocks this one until an open, close or add
    // clears it.
    if (!platform::CreateFolder(freshCheckout)) return SCC_E_NONSPECIFICERROR;
    context.Checkout(std::string());
    context.workingDirectory = home;

    const std::string freshModule =
        freshCheckout + platform::kSeparator + context.projectName + platform::kSeparator;
    for (LONG i = 0; i < count; ++i) {
        const std::string& relative = relatives[static_cast<std::size_t>(i)];
        if (relative.empty()) {
            // The working folder itself: checked out again from its parent, over the working copy,
            // read-only from now on. Later names are not looked at.
            const std::string parent = ParentFolder(home);
            if (!parent.empty()) context.workingDirectory = parent;
            context.writableCheckout = false;
            context.Checkout(std::string());
            break;
        }
        const std::string fresh = freshModule + relative;
        const std::uint32_t freshAttributes = platform::GetAttributes(fresh);
        // Without a fresh copy (the checkout failed or did not bring that folder) the local folder stays.
        if (freshAttributes == platform::kInvalidAttributes ||
            (freshAttributes & platform::kAttrDirectory) == 0 || platform::IsLink(fresh))
            continue;
        ReplaceFolder(fresh, home + relative);
    }
    return SCC_OK;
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
