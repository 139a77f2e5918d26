// Dialogs without a screen: the control model is the dialog. Each modal dialog, sheet and folder
// browser becomes a request of the headless interface, answered by the next responder of its queue.
#include "platform/dialogs.h"

namespace platform::ui {

namespace {

Request DialogRequest(void* owner, int templateId, const std::string& caption, Modal& modal) {
    Request request;
    request.kind = Request::Kind::Dialog;
    request.owner = owner;
    request.templateId = templateId;
    request.caption = caption;
    request.dialog = &modal;
    request.text = modal.Describe();
    return request;
}

} // namespace

int Dialog::DoModal(void* owner) {
    if (open_) return -1;
    Initialize(this);
    if (endRequested_) { // ended by its own initialisation
        Finish();
        return result_;
    }
    Request request = DialogRequest(owner, templateId_, caption_, *this);
    const bool answered = Headless::Instance().Pending() > 0;
    const int answer = Headless::Instance().Answer(request);
    if (!answered) { // nobody to answer: as a dialog that could not be shown
        Finish();
        result_ = -1;
        return result_;
    }
    // A plain answer is the button the user pressed; a dialog that is still open after it (or after a
    // responder that left it open) is closed as by its Cancel button.
    if (open_ && answer != 0) Dispatch(answer, Notify::Clicked);
    if (open_) Dispatch(kIdCancel, Notify::Clicked);
    if (open_) {
        result_ = kIdCancel;
        Finish();
    }
    return result_;
}

int PropertySheet::DoModal() {
    if (open_ || pages_.empty()) return -1;
    for (PropertyPage* page : pages_) {
        page->sheet_ = this;
        page->created_ = false;
        page->modified_ = false;
    }
    open_ = true;
    result_ = 0;
    window_ = this;
    ShowPage(0);
    Request request = DialogRequest(owner_, 0, caption_, *this);
    const bool answered = Headless::Instance().Pending() > 0;
    const int answer = Headless::Instance().Answer(request);
    if (!answered) {
        open_ = false;
        result_ = -1;
    }
    if (open_ && answer != 0) Press(answer);
    if (open_) Press(kIdCancel);
    for (PropertyPage* page : pages_)
        if (page->created_) page->Finish();
    window_ = nullptr;
    return result_;
}

void PropertySheet::PageChanged(PropertyPage&) {} // the headless sheet reads the pages' flags

std::string BrowseForFolder(void* owner, const std::string& title) {
    Request request;
    request.kind = Request::Kind::FolderBrowser;
    request.owner = owner;
    request.text = title;
    const int answer = Headless::Instance().Answer(request);
    return answer == kIdOk ? request.folder : std::string();
}

} // namespace platform::ui
