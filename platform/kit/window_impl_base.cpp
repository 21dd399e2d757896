// The main-window base: creation of the skin, default keys, caption hit test, teardown.
#include "platform/kit/window_impl_base.h"

#include "platform/kit/dialog_builder.h"

#include <windowsx.h>

namespace {

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s(path, n);
    size_t cut = s.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : s.substr(0, cut + 1);
}

}  // namespace

LRESULT WindowImplBase::OnOtherMessage(UINT, WPARAM, LPARAM, bool& bHandled)
{
    bHandled = false;
    return 0;
}

void WindowImplBase::OnControlEvent(TNotifyUI& msg)
{
    NotifyPump(msg);
}

LRESULT WindowImplBase::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled)
{
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
        Close(1);
        bHandled = true;
    }
    return 0;
}

CControlUI* WindowImplBase::CreateControl(LPCWSTR)
{
    return nullptr;
}

LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    LRESULT lRes = 0;
    if (uMsg >= WM_KEYFIRST && uMsg <= WM_KEYLAST && m_pm.PreMessageHandler(uMsg, wParam, lParam, lRes))
        return lRes;

    bool bHandled = true;
    switch (uMsg) {
    case WM_CREATE:
        lRes = OnCreate(uMsg, wParam, lParam, bHandled);
        break;
    case WM_DESTROY:
        lRes = OnDestroy(uMsg, wParam, lParam, bHandled);
        break;
    case WM_NCHITTEST:
        lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled);
        break;
    default:
        bHandled = false;
        break;
    }
    if (bHandled)
        return lRes;

    bHandled = false;
    lRes = OnOtherMessage(uMsg, wParam, lParam, bHandled);
    if (bHandled)
        return lRes;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes))
        return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    // 1. No system title bar: the skin draws its own.
    LONG_PTR style = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
    style &= ~static_cast<LONG_PTR>(WS_CAPTION);
    style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, style);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    // 2. The manager takes the window; Esc gets its default meaning.
    m_pm.Init(m_hWnd);
    m_pm.AddPreMessageFilter(this);

    // 3. Loose skin files live in the program's folder under the skin's name.
    if (CPaintManagerUI::GetResourcePath().empty())
        CPaintManagerUI::SetResourcePath(ProgramFolder() + SkinFolderName());

    // 4. The zip resource; without it the window stays empty and silent.
    if (SkinSourceKind() == kSkinSourceZipResource) {
        CPaintManagerUI::SetResourceZipFolder(SkinFolderName());
        if (!CPaintManagerUI::LoadResourceZip(SkinResourceNumber()))
            return 0;
    } else {
        CPaintManagerUI::UseResourceFolder();
    }

    // 5. The control tree; a skin without one ends the process.
    CDialogBuilder builder;
    CControlUI* root = builder.Create(SkinLayoutFile(), this, &m_pm);
    if (root == nullptr) {
        ::MessageBoxW(nullptr, L"加载资源文件失败", L"Duilib", MB_OK | MB_ICONERROR);
        ::ExitProcess(1);
    }

    // 6. Controls in place, notifications on, then the window's own start-up.
    m_pm.AttachDialog(root);
    m_pm.AddNotifier(this);
    OnWindowCreated();
    return 0;
}

LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    m_pm.RemovePreMessageFilter(this);
    m_pm.RemoveNotifier(this);
    m_pm.OnWindowDestroyed();
    return 0;
}

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool& bHandled)
{
    bHandled = true;
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(m_hWnd, &pt);
    return m_pm.HitTest(pt);
}
