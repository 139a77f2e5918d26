// Message boxes on Windows: MessageBoxA, owned by the window the caller gives.
#include "platform/ui.h"

#include <windows.h>

// winuser.h maps MessageBox to MessageBoxA or MessageBoxW.
#undef MessageBox

namespace platform::ui {

int MessageBox(void* owner, const std::string& text, const std::string& caption, unsigned type) {
    return MessageBoxA(static_cast<HWND>(owner), text.c_str(), caption.c_str(), type);
}

} // namespace platform::ui
