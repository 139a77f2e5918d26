// The History window: for each file of a log, its revisions newest first (revision, date, author,
// state, lines changed), and for the selected revision its whole message and the tags that point at
// it. Several files: a drop-down list of them, one revision list at a time. It only shows things:
// its one button, Close, ends it (as Escape does).
#pragma once

#include "cvs/log_parse.h"
#include "platform/dialogs.h"

#include <string>

namespace corvane {

class CDlgHistory : public platform::ui::Dialog {
  public:
    // `log` is copied. When it holds no file, the window says so and shows the client's other lines
    // (such as "cvs log: x.txt has been added, but not committed").
    CDlgHistory(const LogText& log, void* parentWindow);

    int DoModal() { return Dialog::DoModal(parentWindow_); }

    const LogText& Log() const { return log_; }

  protected:
    bool OnInitDialog() override;
    void OnCommand(int id, Notify what) override;

  private:
    void ShowFile(int index);
    void ShowRevision(int index);

    LogText log_;
    void* parentWindow_;
    int file_ = -1;
};

} // namespace corvane
