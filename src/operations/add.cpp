// Add: the files go through the add-time flow (kinds, dialog, one add command per kind), are marked
// checked in unless the IDE keeps them checked out, and are committed with the IDE's comment. The
// project's temporary folders are removed so that the next diff fetches a fresh copy.
#include "filetypes/add_by_kind.h"
#include "operations/operations.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "project/temp_folders.h"
#include "workcopy/relative_names.h"

#include <string>

namespace corvane {

namespace {

const char* const kDefaultAddComment = "The file is added.";

} // namespace

SCCRTN AddFiles(ProviderContext& context, HWND hWnd, LONG count, LPCSTR* paths, LPCSTR comment,
                LONG* fileOptions) {
    // Without names the commit would take every change below the working folder.
    if (count <= 0) return SCC_OK;
    const std::string message = comment != nullptr ? std::string(comment) : std::string(kDefaultAddComment);

    // A cancel in the dialog ends the add before any file is marked or committed; a name outside the
    // working folder refuses the call before anything is shown or run.
    const SCCRTN added = AddFilesByKind(context, hWnd, count, paths, message, fileOptions);
    if (added != SCC_OK) return added;

    std::string fileList;
    if (!BuildRelativeFileList(context.workingDirectory, count, paths, fileList))
        return SCC_E_NONSPECIFICERROR;
    for (LONG i = 0; i < count; ++i) {
        const LONG flags = fileOptions != nullptr ? fileOptions[i] : 0;
        if (flags & SCC_KEEP_CHECKEDOUT) continue;
        const std::uint32_t attributes = platform::GetAttributes(paths[i]);
        if (attributes != platform::kInvalidAttributes)
            platform::SetAttributes(paths[i], attributes | platform::kAttrReadOnly);
    }
    context.Commit(message, fileList);

    // With no project open there is no project folder to clean. The project path keeps the separator
    // it is given here.
    if (!context.localProjectPath.empty()) {
        if (context.localProjectPath.back() != platform::kSeparator)
            context.localProjectPath += platform::kSeparator;
        RemoveProjectTempFolders(context.localProjectPath);
    }
    return SCC_OK;
}

} // namespace corvane
