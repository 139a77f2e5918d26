// The Advanced dialogs of Differences and History (AskDiffOptions, AskHistoryOptions), declared here
// so that a test can drive them.
#pragma once

#include "operations/command_options.h"
#include "platform/dialogs.h"

namespace corvane {

// What the working file is compared with: one choice of five, the three that need a value with an
// edit box each, enabled while its choice is chosen. OK checks the value and keeps the dialog open
// with a message when the client would not take it.
class CDlgDiffOptions : public platform::ui::Dialog {
  public:
    explicit CDlgDiffOptions(const DiffChoice& choice);
    DiffChoice choice;

  protected:
    bool OnInitDialog() override;
    void OnCommand(int id, Notify what) override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;

  private:
    void EnableValues();
    std::string tag_, revision_, date_;
};

// Which revisions History shows: a date range, a user, a branch; an empty field does not filter. OK
// checks each field.
class CDlgHistoryOptions : public platform::ui::Dialog {
  public:
    explicit CDlgHistoryOptions(const HistoryFilter& filter);
    HistoryFilter filter;

  protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
};

} // namespace corvane
