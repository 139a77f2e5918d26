#include "filetypes/add_by_kind.h"

#include "context/client_report.h"
#include "context/file_type_table.h"
#include "filetypes/file_kind_dialogs.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "workcopy/relative_names.h"

#include <map>
#include <set>
#include <vector>

namespace corvane {

const char* const kSpecifyFileTypePrompt = "Double click an item to change it.You couldn't choose the "
                                           "\"Igore\".\n Files which is \"Igore\" will treat as binary";

SCCRTN AddFilesByKind(ProviderContext& context, HWND window, LONG count, const LPCSTR* paths,
                      const std::string& comment, const LONG* options, const std::string* keywordOption) {
    // Every name is cut and checked before anything is shown or run.
    std::vector<std::string> names;
    if (!CutRelativeNames(context.workingDirectory, count, paths, names)) return SCC_E_NONSPECIFICERROR;

    // The folders the names lie in that are not under control yet (they have no CVS folder), by depth.
    std::map<std::size_t, std::set<std::string>> newFolders;
    std::vector<std::string> textList, binaryList, unicodeList;
    FileKindMap kinds;
    // Each folder is looked at once, however many of the names lie in it.
    std::set<std::string> lookedAt;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        std::size_t depth = 0;
        for (std::size_t at = name.find(platform::kSeparator); at != std::string::npos;
             at = name.find(platform::kSeparator, at + 1)) {
            const std::string folder = name.substr(0, at);
            if (lookedAt.insert(folder).second) {
                const std::string admin =
                    WithTrailingSeparator(context.workingDirectory) + folder + platform::kSeparator + "CVS";
                if (platform::GetAttributes(admin) == platform::kInvalidAttributes)
                    newFolders[depth].insert(folder);
            }
            ++depth;
        }
        const LONG flags = options != nullptr ? options[i] : 0;
        if (keywordOption != nullptr) {
            // The user chose the mode of this add: one list, added below with that option.
            textList.push_back(name);
        } else if (flags & SCC_FILETYPE_TEXT) {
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
        dialog.unicodeStoredAsBinary = !context.Dialect().StoresUnicode();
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

    // The new folders first, one add a level, each level before the one inside it: over a client/server
    // root the client knows a folder only once an earlier run added it (in one run it refuses a file in
    // a folder added by that run), and it refuses the whole run when one folder of it is already under
    // control. Then the files, one add a kind, each in as many runs as the command line needs. A
    // failing add does not stop the next run, but it fails the call, with its messages shown.
    SCCRTN result = SCC_OK;
    const auto add = [&](const std::string& kindOption, const std::vector<std::string>& list) {
        context.AddBatches(kindOption, list, comment, [&](const FileBatch&) {
            const SCCRTN failure = ReportFailedRun(context);
            if (result == SCC_OK) result = failure;
        });
    };
    for (const auto& [depth, folders] : newFolders)
        add(std::string(), std::vector<std::string>(folders.begin(), folders.end()));
    add(keywordOption != nullptr ? *keywordOption : std::string(), textList);
    // Each kind's keyword option in the client's own words.
    const ClientDialect& dialect = context.Dialect();
    add(std::string(" ") + dialect.UnicodeOption() + " ", unicodeList);
    add(std::string(" ") + dialect.BinaryOption() + " ", binaryList);
    return result;
}

} // namespace corvane
