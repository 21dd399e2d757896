// Entry point of update.exe: builds the window, which starts the run, and runs the
// kit's message loop until the window ends it.
#include "update/update_wnd.h"

#include <windows.h>

namespace {
const int kBigIconResource = 107;
const DWORD kDialogStyle = 0x96C80000;
}  // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, PWSTR, int)
{
    CPaintManagerUI::SetInstance(hInstance);
    // Kept for the life of the process: run threads may still use it at exit.
    CUpdateWnd* pWnd = new CUpdateWnd;
    if (!pWnd->Create(nullptr, L"update", kDialogStyle, 0, 0, 0, 0, 0, nullptr))
        return 0;
    HICON hIcon = ::LoadIconW(hInstance, MAKEINTRESOURCEW(kBigIconResource));
    ::SendMessageW(pWnd->GetHWND(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hIcon));
    pWnd->CenterWindow();
    pWnd->ShowWindow(true, true);
    CPaintManagerUI::MessageLoop();
    return 0;
}
