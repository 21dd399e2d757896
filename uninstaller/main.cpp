// Entry point of Delvane.exe: without its switch it relocates to the temporary folder and
// restarts from there; the relocated copy shows the wizard.
#include "uninstaller/delvane_wnd.h"
#include "uninstaller/relocation.h"

#include <windows.h>

namespace {
const DWORD kDialogStyle = 0x96C80000;
}  // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, PWSTR, int)
{
    if (FindUninstallSwitch(::GetCommandLineW()) < 0) {
        RelocateAndRestart();
        return 0;
    }
    CPaintManagerUI::SetInstance(hInstance);
    // Kept for the life of the process: the uninstall thread may still use it at exit.
    CDelvaneWnd* pWnd = new CDelvaneWnd;
    pWnd->Create(nullptr, L"delvane", kDialogStyle, 0, 0, 0, 0, 0, nullptr);
    pWnd->CenterWindow();
    pWnd->ShowWindow(true, true);
    CPaintManagerUI::MessageLoop();
    return 0;
}
