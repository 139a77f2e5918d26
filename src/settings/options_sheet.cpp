// SccRunScc: the options sheet with its General, File Type and Commands pages; and the sheet of the
// Commands page alone that the IDE's own options reach.
#include "context/file_type_table.h"
#include "filetypes/file_type_page.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "settings/commands_page.h"
#include "settings/general_page.h"
#include "settings/options.h"

namespace corvane {

const char* const kOptionsCaption = "Corvane Options";

SCCRTN RunScc(ProviderContext& context, HWND, LONG, LPCSTR*) {
    try {
        if (context.workingDirectory.empty()) context.workingDirectory = platform::CurrentFolder();
        // The pages outlive the sheet that shows them.
        CCfgGeneral general(&context);
        CDlgCHGFiletp fileTypes(CopyFileTypes());
        CCfgCommands commands;
        platform::ui::PropertySheet sheet(kOptionsCaption, nullptr);
        sheet.AddPage(general);
        sheet.AddPage(fileTypes);
        sheet.AddPage(commands);
        // Whatever closed the sheet, the pages have done their part.
        sheet.DoModal();
        // A setting that could not be written was shown to the user on its page; the call is not
        // answered as a success.
        if (general.writeFailed || fileTypes.writeFailed || commands.writeFailed) return SCC_E_NONSPECIFICERROR;
        return SCC_OK;
    } catch (...) {
        return SCC_E_NONSPECIFICERROR;
    }
}

SCCRTN ShowCommandPreferences(ProviderContext&, HWND hWnd) {
    CCfgCommands commands;
    platform::ui::PropertySheet sheet(kOptionsCaption, hWnd);
    sheet.AddPage(commands);
    const int result = sheet.DoModal();
    if (commands.writeFailed) return SCC_E_NONSPECIFICERROR;
    return result == platform::ui::kIdOk ? SCC_OK : SCC_I_OPERATIONCANCELED;
}

} // namespace corvane
