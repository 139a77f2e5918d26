#include "filetypes/add_by_kind.h"

#include "context/client_report.h"
#include "context/file_type_table.h"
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
    std::vector<std::string> textList, binaryList, unicodeList;
    FileKindMap kinds;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        for (std::size_t at = name.find(platform::kSeparator); at != std::string::npos;
             at = name.find(platform::kSeparator, at + 1))
            folders.insert(name.substr(0, at));
        const LONG flags = options != nullptr ? options[i] : 0;
        if (flags & SCC_FILETYPE_TEXT) {
            textList.push_back(name);
        } else if (flags & SCC_FILETYPE_BINARY) {
            binaryList.push_back(name);
        } else {
            const std::optional<std::string> extension = FileExtensionOf(name);
            kinds[name] = extension ? LookupFileKind(*extension) : std::string(kKindBinary);
        }
    }

    if (!kinds.empty()) {
        CSpecifyExt dialog(kSpecifyFileTypePrompt, &kinds);
        if (dialog.DoModal(window) != platform::ui::kIdOk) return SCC_I_OPERATIONCANCELED;
    }

    for (const auto& [name, kind] : kinds) {
        if (kind == kKindText)
            textList.push_back(name);
        else if (kind == kKindUnicode)
            unicodeList.push_back(name);
        else
            binaryList.push_back(name);
    }

    std::vector<std::string> firstList(folders.begin(), folders.end());
    firstList.insert(firstList.end(), textList.begin(), textList.end());

    // The folders and text files first, then each other kind, each in as many runs as the command line
    // needs (the folders, in order before the files, come first). A failing add does not stop the next
    // run, but it fails the call, with its messages shown.
    SCCRTN result = SCC_OK;
    const auto add = [&](const std::string& kindOption, const std::vector<std::string>& list) {
        context.AddBatches(kindOption, list, comment, [&](const FileBatch&) {
            const SCCRTN failure = ReportFailedRun(context);
            if (result == SCC_OK) result = failure;
        });
    };
    add(std::string(), firstList);
    add(" -ku ", unicodeList);
    add(" -kB ", binaryList);
    return result;
}

} // namespace corvane
