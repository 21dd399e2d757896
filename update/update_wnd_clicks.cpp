// CUpdateWnd's reactions to its controls: the click dispatch by control name, the
// agreement box, the folder choice, the install start and the product start.
#include "update/update_wnd.h"

#include "common/dovex_library.h"
#include "common/text_convert.h"
#include "update/http_download.h"

#include <shellapi.h>
#include <shlobj.h>

#include <vector>

void CUpdateWnd::OnControlEvent(TNotifyUI& msg)
{
    if (msg.sType == DUI_MSGTYPE_CLICK) {
        HandleClick(msg.pSender);
        return;
    }
    if (msg.sType == DUI_MSGTYPE_SELECTCHANGED && msg.pSender &&
        msg.pSender->GetName() == L"ckbox_agree") {
        CCheckBoxUI* agree = static_cast<CCheckBoxUI*>(FindControl(L"ckbox_agree"));
        CControlUI* install = FindControl(L"btn_install");
        if (agree && install)
            install->SetVisible(agree->IsSelected());
    }
}

void CUpdateWnd::HandleClick(CControlUI* pSender)
{
    if (!pSender)
        return;
    const std::wstring& name = pSender->GetName();
    if (name == L"btn_close") {
        CloseAndQuit();
    } else if (name == L"btn_min") {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (name == L"btn_agreement") {
        ::ShellExecuteW(nullptr, L"open", m_strAgreementUrl.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    } else if (name == L"btn_select_dir") {
        ChooseFolder();
    } else if (name == L"btn_install") {
        StartInstall();
    } else if (name == L"btn_exec") {
        StartProduct();
    }
}

void CUpdateWnd::ChooseFolder()
{
    std::vector<wchar_t> buffer(4096, L'\0');
    BROWSEINFOW info = {};
    info.hwndOwner = nullptr;
    info.pidlRoot = nullptr;
    info.pszDisplayName = buffer.data();
    info.lpszTitle = L"请选择安装目录";
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    info.lpfn = nullptr;
    info.lParam = 0;
    PIDLIST_ABSOLUTE item = ::SHBrowseForFolderW(&info);
    if (!item)
        return;
    // A folder outside the file system gives no path: keep the old target then.
    if (::SHGetPathFromIDListW(item, buffer.data()) && buffer[0] != L'\0') {
        {
            std::lock_guard<std::mutex> lock(m_targetLock);
            m_strTargetDir = buffer.data();
        }
        if (CControlUI* edit = FindControl(L"edit_dir"))
            edit->SetText(m_strTargetDir);
    }
    ::CoTaskMemFree(item);
}

void CUpdateWnd::StartInstall()
{
    CCheckBoxUI* agree = static_cast<CCheckBoxUI*>(FindControl(L"ckbox_agree"));
    m_bAgreed = agree && agree->IsSelected();
    CControlUI* edit = FindControl(L"edit_dir");
    std::wstring typed = edit ? edit->GetText() : std::wstring();
    if (!m_bAgreed)
        return;

    CreateDirectories(typed);
    // The worker waits by itself while an earlier run still uses the engine.
    if (!StartWorker())
        return;
    SelectPage(1);
    CDovexLibrary library;
    if (library.m_pfnCheckNotify)
        library.m_pfnCheckNotify(4, 0);
}

void CUpdateWnd::StartProduct()
{
    // Without a known program folder the path would point at the drive's root: start
    // nothing then.
    if (!m_strAppDirA.empty()) {
        std::wstring path = AnsiToWide(m_strAppDirA) + L"\\" + m_strMainProcess;
        ::ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
    CloseAndQuit();
}
