#include "filetypes/add_by_kind.h"

#include "context/client_report.h"
#include "context/file_type_table.h"
#include "cvs/quoting.h"
#include "filetypes/file_kind_dialogs.h"
#include "platform/paths.h"
#include "workcopy/relative_names.h"

#include <set>
#include <vector>

namespace corvane {

const char* const kSpecifyFileTypePrompt = "Double click an item to change it.You couldn't choose the "
                                           "\"Igore\".\n Files which is \"Igore\" will treat as binary";

SCCRTN AddFilesByKind(ProviderContext& context, HWND window, LONG count, const LPCSTR* paths,
                      const std::string& comment, const LONG* options) {
    // Every name is cut and checked before anything is shown or run.
    std::vector<std::string> names;
    if (!CutRelativeNames(context.workingDirectory, count, paths, names)) return SCC_E_NONSPECIFICERROR;

    std::set<std::string> folders;
    std::string textList, binaryList, unicodeList;
    FileKindMap kinds;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        for (std::size_t at = name.find(platform::kSeparator); at != std::string::npos;
             at = name.find(platform::kSeparator, at + 1))
            folders.insert(name.substr(0, at));
        const LONG flags = options != nullptr ? options[i] : 0;
        if (flags & SCC_FILETYPE_TEXT) {
            AppendToFileList(textList, name);
        } else if (flags & SCC_FILETYPE_BINARY) {
            AppendToFileList(binaryList, name);
        } else {
            const std::optional<std::string> extension = FileExtensionOf(name);
            kinds[name] = extension ? LookupFileKind(*extension) : std::string(kKindBinary);
        }
    }

    if (!kinds.empty()) {
        CSpecifyExt dialog(kSpecifyFileTypePrompt, &kinds);
        dialog.unicodeStoredAsBinary = !context.Dialect().StoresUnicode();
        if (dialog.DoModal(window) != platform::ui::kIdOk) return SCC_I_OPERATIONCANCELED;
    }

    for (const auto& [name, kind] : kinds) {
        if (kind == kKindText)
            AppendToFileList(textList, name);
        else if (kind == kKindUnicode)
            AppendToFileList(unicodeList, name);
        else
            AppendToFileList(binaryList, name);
    }

    std::string firstList;
    for (const std::string& folder : folders)
        AppendToFileList(firstList, folder);
    firstList += textList;

    // The folders and text files first, then each other kind. A failing add does not stop the next
    // kind, but it fails the call, with its messages shown.
    SCCRTN result = SCC_OK;
    const auto add = [&](const std::string& list) {
        if (list.empty() || context.Add(list, comment) == 0) return;
        const SCCRTN failure = ReportFailedRun(context);
        if (result == SCC_OK) result = failure;
    };
    add(firstList);
    // Each kind's keyword option in the client's own words.
    const ClientDialect& dialect = context.Dialect();
    if (!unicodeList.empty()) add(std::string(" ") + dialect.UnicodeOption() + " " + unicodeList);
    if (!binaryList.empty()) add(std::string(" ") + dialect.BinaryOption() + " " + binaryList);
    return result;
}

} // namespace corvane
