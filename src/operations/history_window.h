// The History window: for each file of a log, its revisions newest first (revision, date, author,
// state, lines changed), and for the selected revision its whole message and the tags that point at
// it. Several files: a drop-down list of them, one revision list at a time. Compare shows the
// Differences window of the selected revision with the working file or with another revision chosen
// beside it; Annotate shows who last changed each line of the selected revision. Close ends it (as
// Escape does).
#pragma once

#include "cvs/log_parse.h"
#include "platform/dialogs.h"

#include <functional>
#include <string>

namespace corvane {

// What the window asks of the client, given by the History command; without them Compare and
// Annotate stay disabled.
struct HistoryActions {
    // The Differences window of `file` from revision `older` to revision `newer` (empty: to the
    // working file), owned by `owner`.
    std::function<void(void* owner, const LogFile& file, const std::string& older, const std::string& newer)>
        compare;
    // The annotations of revision `revision` of `file`, owned by `owner`.
    std::function<void(void* owner, const LogFile& file, const std::string& revision)> annotate;
    // What the window says of the working copy of `file`, a sentence (such as "The working copy is on
    // branch rel-1."); empty for nothing.
    std::function<std::string(const LogFile& file)> note;
    // What the history was limited to ("Only revisions by kim."), or empty.
    std::string filter;
};

class CDlgHistory : public platform::ui::Dialog {
  public:
    // `log` is copied. When it holds no file, the window says so and shows the client's other lines
    // (such as "cvs log: x.txt has been added, but not committed").
    CDlgHistory(const LogText& log, void* parentWindow, HistoryActions actions = HistoryActions{});

    int DoModal() { return Dialog::DoModal(parentWindow_); }

    const LogText& Log() const { return log_; }

  protected:
    bool OnInitDialog() override;
    void OnCommand(int id, Notify what) override;

  private:
    void ShowFile(int index);
    void ShowRevision(int index);
    void FillCompareWith();
    void Compare();
    void Annotate();
    const LogRevision* SelectedRevision() const;

    LogText log_;
    HistoryActions actions_;
    void* parentWindow_;
    int file_ = -1;
};

} // namespace corvane
