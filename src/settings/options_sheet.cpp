// SccRunScc: the options sheet with its General and File Type pages.
#include "context/file_type_table.h"
#include "filetypes/file_type_page.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "settings/general_page.h"
#include "settings/options.h"

namespace corvane {

SCCRTN RunScc(ProviderContext& context, HWND, LONG, LPCSTR*) {
    try {
        if (context.workingDirectory.empty()) context.workingDirectory = platform::CurrentFolder();
        // The pages outlive the sheet that shows them.
        CCfgGeneral general(&context);
        CDlgCHGFiletp fileTypes(CopyFileTypes());
        platform::ui::PropertySheet sheet(std::string(), nullptr);
        sheet.AddPage(general);
        sheet.AddPage(fileTypes);
        // Whatever closed the sheet, the pages have done their part.
        sheet.DoModal();
        // A setting that could not be written was shown to the user on its page; the call is not
        // answered as a success.
        if (general.writeFailed || fileTypes.writeFailed) return SCC_E_NONSPECIFICERROR;
        return SCC_OK;
    } catch (...) {
        return SCC_E_NONSPECIFICERROR;
    }
}

} // namespace corvane
