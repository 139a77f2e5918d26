// The windows that tell the user about files without changing them: the properties of one file and
// the differences of a folder from the repository. Each reads what the client says (a "status" of the
// file, a dry run of "update" in the folder), shows it, and answers the IDE's status code; the window
// changes nothing, so closing it is all the user does.
#pragma once

#include "context/entry_record.h"
#include "context/provider_context.h"
#include "cvs/client_reports.h"
#include "platform/dialogs.h"

#include <string>
#include <vector>

namespace corvane {

// SccProperties: SCC_OK once the window closed (or could not be shown); SCC_E_PROJNOTOPEN without a
// project; SCC_E_FILENOTCONTROLLED, with an error line and no window, for a file that the working
// copy does not control or that lies outside the project; a failed status run answers its code and
// the client's words as error lines.
SCCRTN ShowProperties(ProviderContext& context, HWND hWnd, LPCSTR path);

// SccDirDiff: SCC_OK when nothing in the folder (and its subfolders) differs from the repository,
// SCC_I_FILEDIFFERS otherwise, whether the window is shown or not. A quick-diff flag answers without
// the window. SCC_E_FILENOTCONTROLLED for a folder outside the project or without its CVS folder,
// SCC_E_FILENOTEXIST for one that is not there; a failed run answers its code with the client's words.
SCCRTN ShowFolderDifferences(ProviderContext& context, HWND hWnd, LPCSTR folder, LONG flags);

// The words shown for the values of a file's properties.
std::string DescribeKeywordMode(const std::string& options);
// "2030.01.01.00.00.00" (the client's sticky date, UTC) as "2030-01-01 00:00:00 UTC"; other text as it is.
std::string DescribeStickyDate(const std::string& date);
// A letter of the update's dry run in words ("Modified", "Newer in the repository", ...).
std::string DescribeUpdateLetter(char letter);

// The properties of one file: `relative` is its name in the project, `report` what "status" said,
// `record` its line of CVS/Entries.
class CDlgProperties : public platform::ui::Dialog {
  public:
    CDlgProperties(std::string relative, StatusReport report, EntryRecord record);

  protected:
    bool OnInitDialog() override;

  private:
    std::string relative_;
    StatusReport report_;
    EntryRecord record_;
};

// The files of a folder that differ from the repository, one row each: the client's letter with its
// meaning, and the path relative to the folder. `lines` are shown in the order given.
class CDlgDirDiff : public platform::ui::Dialog {
  public:
    CDlgDirDiff(std::string folder, std::vector<UpdateLine> lines);

  protected:
    bool OnInitDialog() override;

  private:
    std::string folder_;
    std::vector<UpdateLine> lines_;
};

} // namespace corvane
