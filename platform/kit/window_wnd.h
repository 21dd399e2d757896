// CWindowWnd: one native top-level window whose messages go to a virtual HandleMessage.
#pragma once

#include <windows.h>

class CWindowWnd {
public:
    CWindowWnd() = default;
    // Name under which the native window class is registered.
    virtual LPCWSTR WindowClassName() const = 0;
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    HWND GetHWND() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // Registers the class and creates the window; the kit's WM_CREATE work (skin,
    // OnWindowCreated) is done before this returns. Returns null on failure.
    HWND Create(HWND hwndParent, LPCWSTR pstrName, DWORD dwStyle, DWORD dwExStyle,
                int x = 0, int y = 0, int cx = 0, int cy = 0, HMENU hMenu = nullptr);
    // Shows (SW_SHOWNORMAL) or hides the window; bTakeFocus gives it the focus.
    void ShowWindow(bool bShow = true, bool bTakeFocus = true);
    // Centres the window on its owner, or on the work area of its monitor.
    void CenterWindow();
    // Posts WM_CLOSE carrying nRet (as wParam) if the native window still exists.
    void Close(UINT nRet = IDOK);
    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);

protected:
    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Called after WM_NCDESTROY; the object itself is left alone.
    virtual void OnFinalMessage(HWND hWnd);
    virtual UINT GetClassStyle() const { return CS_DBLCLKS; }

    HWND m_hWnd = nullptr;

private:
    bool RegisterWindowClass();
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
};
