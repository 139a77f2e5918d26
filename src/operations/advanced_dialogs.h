// The Advanced dialogs of Get and Check Out, Check In, Add, Undo Check Out and Remove. Each is filled
// from a choice and writes it back only on OK.
#pragma once

#include "operations/options_record.h"
#include "platform/dialogs.h"

#include <string>
#include <vector>

namespace corvane {

// Get and Check Out: which revisions to bring, and what to do with folders.
class CDlgAdvGet : public platform::ui::Dialog {
  public:
    // `caption` names the command; `tags` are shown as the names the user can pick ("rel1",
    // "br1 (branch)").
    CDlgAdvGet(std::string caption, GetChoice& choice, std::vector<std::string> tags);

    enum { kCurrent, kTagOrBranch, kDate, kTrunk };

  protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnCommand(int id, Notify what) override;
    void OnOK() override;

  private:
    void EnableFields();
    GetChoice& choice_;
    std::vector<std::string> tags_;
    int at_ = 0;
    std::string tag_, date_;
    int makeFolders_ = 1, prune_ = 0;
};

class CDlgAdvCheckin : public platform::ui::Dialog {
  public:
    // `note` says where the check-in goes when the working copy is on a branch, a tag or a date; empty
    // on the trunk.
    CDlgAdvCheckin(CheckinChoice& choice, std::string note);

  protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;

  private:
    CheckinChoice& choice_;
    std::string note_;
    int keep_ = 0;
};

class CDlgAdvAdd : public platform::ui::Dialog {
  public:
    explicit CDlgAdvAdd(AddChoice& choice);

  protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;

  private:
    AddChoice& choice_;
    int mode_ = 0;
};

class CDlgAdvUndo : public platform::ui::Dialog {
  public:
    explicit CDlgAdvUndo(UndoChoice& choice);

  protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;

  private:
    UndoChoice& choice_;
    int trunk_ = 0;
};

class CDlgAdvRemove : public platform::ui::Dialog {
  public:
    explicit CDlgAdvRemove(RemoveChoice& choice);

  protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnCommand(int id, Notify what) override;
    void OnOK() override;

  private:
    void EnableFields();
    RemoveChoice& choice_;
    int commit_ = 0, keep_ = 0;
};

} // namespace corvane
