// The message-box watcher's thread: finds visible dialog boxes, records them, presses OK.
#include "tests/support/message_box_watcher.h"

#include <algorithm>

namespace testing_support {

// Each field starts empty, and a window that closes midway leaves the rest at their defaults, so
// the caller gets a partial result and no error.
SeenBox ReadMessageBox(HWND hwnd)
{
    SeenBox box;
    ::GetWindowThreadProcessId(hwnd, &box.pid);
    // Holds 1023 characters and the null; longer captions are cut there.
    wchar_t text[1024] = {};
    ::GetWindowTextW(hwnd, text, 1024);
    box.caption = text;
    // The message is the Static child with text; the icon is a Static without.
    for (HWND child = ::FindWindowExW(hwnd, nullptr, L"Static", nullptr); child;
         child = ::FindWindowExW(hwnd, child, L"Static", nullptr)) {
        wchar_t childText[1024] = {};
        ::GetWindowTextW(child, childText, 1024);
        if (childText[0]) {
            box.text = childText;
            break;
        }
    }
    return box;
}

// Run() starts while the constructor is still running. That works because m_thread is the last
// member declared, so the mutex, the flag and both vectors already exist.
MessageBoxWatcher::MessageBoxWatcher(DWORD pid) : m_pid(pid), m_thread([this] { Run(); }) {}

// Blocks for the current window pass plus up to 30 ms of sleep, and joins before the members the
// thread uses are destroyed.
MessageBoxWatcher::~MessageBoxWatcher()
{
    m_stop = true;
    m_thread.join();
}

std::vector<SeenBox> MessageBoxWatcher::Boxes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_boxes;
}

bool MessageBoxWatcher::WaitForBoxes(size_t count, DWORD timeoutMs) const
{
    DWORD start = ::GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32
    // ms.
    while (::GetTickCount() - start < timeoutMs) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_boxes.size() >= count)
                return true;
        }
        ::Sleep(20);
    }
    // One last look, so a timeout of 0 still checks once.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_boxes.size() >= count;
}

void MessageBoxWatcher::Run()
{
    while (!m_stop) {
        ::EnumWindows(&MessageBoxWatcher::OnWindow, reinterpret_cast<LPARAM>(this));
        ::Sleep(30);
    }
}

BOOL CALLBACK MessageBoxWatcher::OnWindow(HWND hwnd, LPARAM param)
{
    auto* self = reinterpret_cast<MessageBoxWatcher*>(param);
    wchar_t cls[64] = {};
    ::GetClassNameW(hwnd, cls, 64);
    // Visible only once WM_INITDIALOG has filled in caption and text.
    if (lstrcmpW(cls, L"#32770") != 0 || !::IsWindowVisible(hwnd))
        return TRUE;
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    if (self->m_pid != 0 && pid != self->m_pid)
        return TRUE;
    {
        std::lock_guard<std::mutex> lock(self->m_mutex);
        // A box stays visible until its own thread handles the posted click. Without this list the
        // next pass would record it a second time.
        if (std::find(self->m_pressed.begin(), self->m_pressed.end(), hwnd) != self->m_pressed.end())
            return TRUE;
    }
    SeenBox box = ReadMessageBox(hwnd);
    {
        std::lock_guard<std::mutex> lock(self->m_mutex);
        // Recorded before OK is posted, so a test that sees the box's effects end can already find
        // it in Boxes().
        self->m_pressed.push_back(hwnd);
        self->m_boxes.push_back(box);
    }
    ::PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return TRUE;
}

}  // namespace testing_support
