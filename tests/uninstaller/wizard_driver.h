// Drives a CDelvaneWnd inside the test process: creates it from the skin linked into the
// test program, clicks its controls with mouse messages at their places and pumps the
// UI thread's messages.
#pragma once

#include "uninstaller/delvane_wnd.h"

#include <windows.h>

#include <functional>
#include <string>

namespace wizard_driver {

// A new wizard window (never deleted, like the program's). Null when it was not created.
CDelvaneWnd* OpenWizard();
// Handles this thread's messages for ms milliseconds, or until done() holds.
bool Pump(DWORD ms, const std::function<bool()>& done = nullptr);
// A left click at the centre of the named control, as the mouse would make it.
bool Click(CDelvaneWnd* wnd, const wchar_t* name);
int CurrentPage();
// True when a quit message with that exit code is waiting; takes it from the queue.
bool TakeQuit(int& exitCode);
// Closes the window and pumps until it is gone, dropping its quit message.
void CloseWizard(CDelvaneWnd* wnd);

}  // namespace wizard_driver
