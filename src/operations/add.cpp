// Add: the files go through the add-time flow (kinds, dialog, one add command per kind), are committed
// with the IDE's comment and, once the commit succeeded, marked checked in (read-only) unless the IDE
// keeps them checked out. The project's temporary folders are removed so that the next diff fetches a
// fresh copy. A file that does not exist, an add or a commit that failed, each fails the call with the
// client's messages shown.
#include "context/client_report.h"
#include "filetypes/add_by_kind.h"
#include "operations/operations.h"
#include "operations/options_record.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "project/temp_folders.h"
#include "workcopy/relative_names.h"

#include <optional>
#include <string>
#include <vector>

namespace corvane {

namespace {

const char* const kDefaultAddComment = "The file is added.";

// The keyword option that an Add choice forces on every file; none for the file-type rules.
std::optional<std::string> KeywordOptionOf(ProviderContext& context, const AddChoice& choice) {
    switch (choice.mode) {
    case AddChoice::Mode::Text:
        return std::string();
    case AddChoice::Mode::TextUnexpanded:
        return std::string(" -ko ");
    case AddChoice::Mode::Binary:
        return std::string(" ") + context.Dialect().BinaryOption() + " ";
    case AddChoice::Mode::ByRules:
        break;
    }
    return std::nullopt;
}

} // namespace

SCCRTN AddFiles(ProviderContext& context, HWND hWnd, LONG count, LPCSTR* paths, LPCSTR comment,
                LONG* fileOptions, LPCMDOPTS commandOptions) {
    AddChoice choice;
    if (!AddChoiceOf(context, commandOptions, choice)) return SCC_E_NONSPECIFICERROR;
    // Without names the commit would take every change below the working folder.
    if (count <= 0) return SCC_OK;
    const std::string message = comment != nullptr ? std::string(comment) : std::string(kDefaultAddComment);

    if (paths == nullptr) return SCC_E_NONSPECIFICERROR;
    for (LONG i = 0; i < count; ++i) {
        platform::FileState state;
        if (paths[i] != nullptr && !platform::QueryFileState(paths[i], state)) {
            ReportError(context, std::string("The file ") + paths[i] + " does not exist");
            return SCC_E_FILENOTEXIST;
        }
    }

    // A cancel in the dialog ends the add before any file is marked or committed; a name outside the
    // working folder refuses the call before anything is shown or run.
    const std::optional<std::string> keywordOption = KeywordOptionOf(context, choice);
    const SCCRTN added = AddFilesByKind(context, hWnd, count, paths, message, fileOptions,
                                        keywordOption ? &*keywordOption : nullptr);
    if (added != SCC_OK) return added;

    std::vector<std::string> names;
    if (!CutRelativeNames(context.workingDirectory, count, paths, names)) return SCC_E_NONSPECIFICERROR;
    // As many commit runs as the command line needs, each with the same comment; the files of a run
    // that failed are not marked, and the first failure is the call's.
    SCCRTN failure = SCC_OK;
    std::vector<bool> committed(names.size(), true);
    context.CommitBatches(message, names, [&](const FileBatch& batch) {
        const SCCRTN code = ReportFailedRun(context);
        if (failure == SCC_OK) failure = code;
        for (std::size_t i = batch.first; i < batch.first + batch.count; ++i)
            committed[i] = false;
    });
    for (LONG i = 0; i < count; ++i) {
        if (!committed[static_cast<std::size_t>(i)]) continue;
        const LONG flags = fileOptions != nullptr ? fileOptions[i] : 0;
        if (flags & SCC_KEEP_CHECKEDOUT) continue;
        platform::SetReadOnly(paths[i], true);
    }

    // With no project open there is no project folder to clean. The project path keeps the separator
    // it is given here.
    if (!context.localProjectPath.empty()) {
        if (context.localProjectPath.back() != platform::kSeparator)
            context.localProjectPath += platform::kSeparator;
        RemoveProjectTempFolders(context.localProjectPath);
    }
    return failure;
}

} // namespace corvane
