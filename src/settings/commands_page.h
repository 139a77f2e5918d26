// The Commands page of the options sheet: the user's preferences for the commands, kept in the
// settings. The IDE's own source-control options reach it too, on a sheet of its own.
#pragma once

#include "context/command_preferences.h"
#include "platform/dialogs.h"

namespace corvane {

class CCfgCommands : public platform::ui::PropertyPage {
  public:
    CCfgCommands();

    // A write of the settings failed while the page was shown (the user was told).
    bool writeFailed = false;

  protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnCommand(int id, Notify what) override;
    bool OnApply() override;

  private:
    int sticky_ = 0;
    int prune_ = 0;
};

} // namespace corvane
