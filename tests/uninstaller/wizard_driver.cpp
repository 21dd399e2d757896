// Creating, clicking and pumping the in-process wizard window of the tests.
#include "tests/uninstaller/wizard_driver.h"

namespace wizard_driver {

// Runs the wizard on the calling thread: OpenWizard creates and shows the window, Click sends it
// mouse messages that are handled before it returns, and Pump dispatches what was posted. A quit
// message stays in the thread's queue until TakeQuit or CloseWizard removes it.
CDelvaneWnd* OpenWizard()
{
    CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
    auto* wnd = new CDelvaneWnd;
    if (!wnd->Create(nullptr, L"delvane", 0x96C80000, 0, 0, 0, 0, 0, nullptr))
        return nullptr;
    wnd->CenterWindow();
    wnd->ShowWindow(true, true);
    Pump(50);
    return wnd;
}

bool Pump(DWORD ms, const std::function<bool()>& done)
{
    DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Kept for TakeQuit.
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                // Leaves only the inner loop; peeking again would find the quit message just
                // posted and never end.
                break;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (done && done())
            return true;
        // The unsigned difference stays right when the tick count wraps. Running out of time is
        // success without done, failure with it.
        if (::GetTickCount() - start >= ms)
            return !done;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

bool Click(CDelvaneWnd* wnd, const wchar_t* name)
{
    CControlUI* control = wnd->FindControl(name);
    if (!control || !::IsWindow(wnd->GetHWND()))
        return false;
    // A pending layout would leave GetPos with an old place.
    wnd->GetPaintManager().UpdateLayoutIfNeeded();
    const RECT& rc = control->GetPos();
    LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    HWND hwnd = wnd->GetHWND();
    ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, at);
    ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
    return true;
}

int CurrentPage() { return g_pWizardTab ? g_pWizardTab->GetCurSel() : -1; }

bool TakeQuit(int& exitCode)
{
    MSG msg;
    if (!::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        return false;
    exitCode = static_cast<int>(msg.wParam);
    return true;
}

void CloseWizard(CDelvaneWnd* wnd)
{
    if (::IsWindow(wnd->GetHWND())) {
        wnd->Close(1);
        Pump(2000, [wnd] { return !::IsWindow(wnd->GetHWND()); });
    }
    // The code is dropped so that a later TakeQuit cannot report this window's quit.
    int code = 0;
    TakeQuit(code);
}

}  // namespace wizard_driver
