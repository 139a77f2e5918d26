// The progress window on Windows: a modeless dialog from the DLL's resources, owned by the IDE's
// window. Its messages are handled at each update, with a filter on the window itself (and its
// controls), so that none of the IDE's windows is dispatched to in the middle of an operation.
#include "platform/progress.h"
#include "platform/win32/this_module.h"

#include "resources/resource.h"

#include <windows.h>

namespace platform::progress {

struct Window::Impl {
    HWND window = nullptr;
    bool cancelPressed = false;
    std::string shownLine;
    std::string shownElapsed;
};

namespace {

INT_PTR CALLBACK ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        return TRUE;
    case WM_COMMAND:
        // Cancel: the button, Escape, or the close box.
        if (LOWORD(wParam) == IDCANCEL) {
            auto* impl = reinterpret_cast<Window::Impl*>(GetWindowLongPtrA(window, DWLP_USER));
            if (impl != nullptr && !impl->cancelPressed) {
                impl->cancelPressed = true;
                SetDlgItemTextA(window, IDC_PROGRESS_LINE, "Stopping the CVS client...");
                EnableWindow(GetDlgItem(window, IDCANCEL), FALSE);
            }
            return TRUE;
        }
        break;
    case WM_CLOSE:
        SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    default:
        break;
    }
    return FALSE;
}

// The progress windows open on this thread.
thread_local int windowsShown = 0;

// Handles what is queued for the window and its controls, without waiting.
void Pump(HWND window) {
    MSG message;
    while (IsWindow(window) && PeekMessageA(&message, window, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessageA(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

} // namespace

Window::Window(void* owner, const std::string& operation) : impl_(std::make_unique<Impl>()) {
    impl_->window = CreateDialogParamA(ThisModule(), MAKEINTRESOURCEA(IDD_PROGRESS), static_cast<HWND>(owner),
                                       ProgressProc, reinterpret_cast<LPARAM>(impl_.get()));
    if (impl_->window == nullptr) return;
    ++windowsShown;
    SetWindowTextA(impl_->window, operation.c_str());
    SetDlgItemTextA(impl_->window, IDC_PROGRESS_OPERATION, (operation + "...").c_str());
    ShowWindow(impl_->window, SW_SHOW);
    UpdateWindow(impl_->window);
    Pump(impl_->window);
}

Window::~Window() {
    if (impl_->window == nullptr) return;
    // The owner gets the activation back before the window goes, so that the IDE's window stays in
    // front.
    const HWND owner = GetWindow(impl_->window, GW_OWNER);
    if (owner != nullptr && GetActiveWindow() == impl_->window) SetActiveWindow(owner);
    DestroyWindow(impl_->window);
    --windowsShown;
}

bool ShownOnThisThread() {
    return windowsShown > 0;
}

bool Window::Update(const std::string& lastLine, unsigned elapsedMs) {
    if (impl_->window == nullptr) return false;
    if (!impl_->cancelPressed && lastLine != impl_->shownLine) {
        impl_->shownLine = lastLine;
        SetDlgItemTextA(impl_->window, IDC_PROGRESS_LINE, lastLine.c_str());
    }
    const std::string elapsed = ElapsedText(elapsedMs);
    if (elapsed != impl_->shownElapsed) {
        impl_->shownElapsed = elapsed;
        SetDlgItemTextA(impl_->window, IDC_PROGRESS_ELAPSED, elapsed.c_str());
    }
    Pump(impl_->window);
    return impl_->cancelPressed;
}

} // namespace platform::progress
