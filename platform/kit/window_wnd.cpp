// Native window registration, creation and the plain window operations.
#include "platform/kit/window_wnd.h"

#include "platform/kit/paint_manager.h"

// Binds a native window to a C++ object. Create registers the class if needed and passes the
// object as the creation parameter; WindowProc picks it up on WM_NCCREATE, keeps it in the
// window's user data and sends later messages to the virtual HandleMessage. On WM_NCDESTROY the
// link is cut and OnFinalMessage runs last. WindowProc alone sets and clears m_hWnd, so it is null
// outside the window's life.
CWindowWnd::~CWindowWnd() = default;

bool CWindowWnd::RegisterWindowClass()
{
    HINSTANCE inst = CPaintManagerUI::GetInstance();
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof(existing);
    // Windows sharing a class name reuse the first registration, along with its style.
    if (::GetClassInfoExW(inst, WindowClassName(), &existing))
        return true;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = GetClassStyle();
    wc.lpfnWndProc = &CWindowWnd::WindowProc;
    wc.hInstance = inst;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // With no brush the system erases nothing, so painting has to cover the client area.
    wc.hbrBackground = nullptr;
    wc.lpszClassName = WindowClassName();
    return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND hwndParent, LPCWSTR pstrName, DWORD dwStyle, DWORD dwExStyle,
                        int x, int y, int cx, int cy, HMENU hMenu)
{
    // One object serves one native window at a time.
    if (m_hWnd != nullptr || !RegisterWindowClass())
        return nullptr;
    HWND hWnd = ::CreateWindowExW(dwExStyle, WindowClassName(), pstrName, dwStyle, x, y, cx, cy,
                                  hwndParent, hMenu, CPaintManagerUI::GetInstance(), this);
    // Messages handled during creation can already end the window, so the member that WindowProc
    // maintains is returned.
    return hWnd != nullptr ? m_hWnd : nullptr;
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus)
{
    if (!::IsWindow(m_hWnd))
        return;
    ::ShowWindow(m_hWnd, bShow ? (bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

void CWindowWnd::CenterWindow()
{
    if (!::IsWindow(m_hWnd))
        return;
    RECT rcWnd;
    ::GetWindowRect(m_hWnd, &rcWnd);
    RECT rcArea;
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    // A hidden or minimised owner has no useful place on screen, so the monitor is used instead.
    if (owner != nullptr && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
        ::GetWindowRect(owner, &rcArea);
    } else {
        MONITORINFO mi = {};
        mi.cbSize = sizeof(mi);
        ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
        rcArea = mi.rcWork;
    }
    int w = rcWnd.right - rcWnd.left, h = rcWnd.bottom - rcWnd.top;
    // Adding both edges also works for an area that doesn't start at 0: 1920 to 3840 with a width
    // of 800 gives (5760 - 800) / 2 = 2480.
    int left = (rcArea.left + rcArea.right - w) / 2;
    int top = (rcArea.top + rcArea.bottom - h) / 2;
    ::SetWindowPos(m_hWnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::Close(UINT nRet)
{
    // Posted, not sent: the caller returns before the window handles the close.
    if (::IsWindow(m_hWnd))
        ::PostMessageW(m_hWnd, WM_CLOSE, static_cast<WPARAM>(nRet), 0);
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND) {}

LRESULT CALLBACK CWindowWnd::WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    CWindowWnd* self = nullptr;
    if (uMsg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        self = static_cast<CWindowWnd*>(cs->lpCreateParams);
        // Set here because WM_CREATE handlers need the handle before CreateWindowExW has returned.
        self->m_hWnd = hWnd;
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    }
    // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE, when no object is
    // linked yet.
    if (self == nullptr)
        return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    LRESULT result = 0;
    try {
        result = self->HandleMessage(uMsg, wParam, lParam);
    } catch (...) {
        // No exception may cross into the system's dispatcher.
        result = 0;
    }
    if (uMsg == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
        self->m_hWnd = nullptr;
        // Nothing touches self after this call, so an override may delete the object.
        self->OnFinalMessage(hWnd);
    }
    return result;
}
