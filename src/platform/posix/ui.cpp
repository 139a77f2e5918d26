// Message boxes on POSIX: there is no screen, so every box goes to the headless interface.
#include "platform/ui.h"

namespace platform::ui {

int MessageBox(void* owner, const std::string& text, const std::string& caption, unsigned type) {
    Request request;
    request.kind = Request::Kind::MessageBox;
    request.owner = owner;
    request.text = text;
    request.caption = caption;
    request.type = type;
    return Headless::Instance().Answer(request);
}

} // namespace platform::ui
