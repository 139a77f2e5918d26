// The Select a Project dialog and the module list it offers, read from the client's "ls" listing.
#pragma once

#include "platform/dialogs.h"

#include <string>
#include <vector>

namespace corvane {

// The module names of a module listing, in the order of the listing: the first `headerLines` lines are
// a header (one for "ls"); each line's carriage return is dropped; empty lines and CVSROOT are skipped.
std::vector<std::string> ModuleListOf(const std::string& listing, std::size_t headerLines = 1);

// Lets the user pick one module of a list (sorted by the list box) with "Open", Enter or a double
// click. After OK the selected module name is never empty.
class CDlgSelProj : public platform::ui::Dialog {
  public:
    CDlgSelProj(const std::vector<std::string>& moduleList, void* parentWindow);

    // Shows the dialog owned by the parent window given to the constructor.
    int DoModal() { return Dialog::DoModal(parentWindow_); }

    std::string prompt;
    const std::vector<std::string>& moduleList;
    std::string selectedModule;

  protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnCommand(int id, Notify what) override;
    void OnOK() override;

  private:
    // The text of the list box's selected line, or empty text when none is selected.
    std::string SelectedLine() const;

    void* parentWindow_;
};

} // namespace corvane
