// Observes message boxes the way a user meets them: finds each dialog window (#32770),
// reads its caption and text, and presses OK. Runs on its own thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct SeenBox {
    std::wstring caption;
    std::wstring text;
    DWORD pid = 0;
};

// Caption and message text of a message box window; pid is the owning process.
SeenBox ReadMessageBox(HWND box);

class MessageBoxWatcher {
public:
    // pid 0 watches boxes of every process, otherwise only that process's.
    explicit MessageBoxWatcher(DWORD pid = ::GetCurrentProcessId());
    ~MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

    void SetPid(DWORD pid) { m_pid = pid; }
    std::vector<SeenBox> Boxes() const;
    // Waits until at least count boxes were seen.
    bool WaitForBoxes(size_t count, DWORD timeoutMs) const;

private:
    void Run();
    static BOOL CALLBACK OnWindow(HWND hwnd, LPARAM self);

    std::atomic<DWORD> m_pid;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<SeenBox> m_boxes;
    std::vector<HWND> m_pressed;
    std::thread m_thread;
};

}  // namespace testing_support
