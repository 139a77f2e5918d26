// SccGet: replaces local copies with the repository's current ones, without merging. Files are deleted
// and updated afresh; folders are replaced by their copies from a fresh checkout of the whole module;
// the working folder itself is checked out again over the existing working copy.
#include "operations/fresh_copies.h"
#include "operations/operations.h"
#include "operations/relative_names.h"
#include "platform/file_compare.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "project/temp_folders.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace corvane {

namespace {

// Puts workingDirectory back to `value` when the scope ends, on every path.
class WorkingDirectoryRestore {
  public:
    WorkingDirectoryRestore(ProviderContext& context, std::string value)
        : context_(context), value_(std::move(value)) {}
    ~WorkingDirectoryRestore() { context_.workingDirectory = value_; }
    WorkingDirectoryRestore(const WorkingDirectoryRestore&) = delete;
    WorkingDirectoryRestore& operator=(const WorkingDirectoryRestore&) = delete;

  private:
    ProviderContext& context_;
    std::string value_;
};

bool IsSeparator(char c) {
    return c == platform::kSeparator || c == '/';
}

// True when `path` names the folder `home` (which ends with its separator) itself, with or without the
// trailing separator.
bool IsWorkingFolder(const std::string& home, LPCSTR path) {
    const std::size_t length = std::strlen(path);
    if (length + 1 == home.size()) return platform::SamePathPrefix(path, home.c_str(), length);
    if (length == home.size()) return platform::SamePathPrefix(path, home.c_str(), length);
    return false;
}

SCCRTN GetFileList(ProviderContext& context, LONG count, LPCSTR* paths) {
    std::string fileList;
    if (!BuildRelativeFileList(context.workingDirectory, count, paths, fileList))
        return SCC_E_NONSPECIFICERROR;
    FreshCopies copies;
    for (LONG i = 0; i < count; ++i) copies.SetAside(paths[i]);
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
        while (!relative.empty() && IsSeparator(relative.back()))
            relative.pop_back();
    }

    WorkingDirectoryRestore restore(context, home);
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
        const std::string local = home + relative;
        DeleteTree(local);
        platform::MoveFileTo(fresh, local);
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
