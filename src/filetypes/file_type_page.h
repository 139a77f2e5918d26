// The File Type page of the options sheet, which edits a copy of the extension rules, and the Files
// type dialog, which enters or changes one rule.
#pragma once

#include "context/file_type_table.h"
#include "platform/dialogs.h"

#include <string>

namespace corvane {

// One rule: an extension and the kind chosen from TEXT, BINARY, UNICODE and IGNORE.
class CDlgSFT : public platform::ui::Dialog {
  public:
    CDlgSFT();

    std::string extension;
    std::string kind;
    // The item of the kind list selected when the dialog opens; outside the list selects none.
    int preselect = 0;

  protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
};

class CDlgCHGFiletp : public platform::ui::PropertyPage {
  public:
    // Takes its own copy of `table`; every edit goes to the copy until the sheet applies it.
    explicit CDlgCHGFiletp(const FileTypeMap& table);

    FileTypeMap rules;
    // A write of the rules failed while the page was shown (the user was told).
    bool writeFailed = false;

  protected:
    bool OnInitDialog() override;
    void OnCommand(int id, Notify what) override;
    bool OnApply() override;

  private:
    // The selected row of the rule list with its extension and kind (empty for a missing cell); false
    // when no row is selected.
    bool SelectedRule(int& row, std::string& extension, std::string& kind) const;
    void FillList();
    void AddRule();
    void RemoveRule();
    // "&Property" (`doubleClick` false) or a double click on the selected row.
    void EditRule(bool doubleClick);
    void ReportFailedWrite();
};

} // namespace corvane
