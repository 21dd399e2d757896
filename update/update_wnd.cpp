// CUpdateWnd's start-up: the kit hooks, the configuration load and OnWindowCreated,
// which stops the product, notifies the key library and starts the run.
#include "update/update_wnd.h"

#include "common/dovex_library.h"
#include "common/path_util.h"
#include "common/process_kill.h"
#include "common/product_config.h"
#include "common/text_convert.h"

#include <shlwapi.h>

#include <cstdarg>

namespace {

// "获取更新地址失败" in code page 936.
const char kConfigFailureA[] = "\xBB\xF1\xC8\xA1\xB8\xFC\xD0\xC2\xB5\xD8\xD6\xB7\xCA\xA7\xB0\xDC";

// The program's folder from the module path, without trailing separator; empty when
// the path cannot be read whole (a cut path would name some other folder).
std::wstring ReadProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::wstring();
    return PathFolderPart(std::wstring(path, length));
}

}  // namespace

int ShowFormattedMessageBox(UINT uType, const char* pszFormat, ...)
{
    char text[512] = {};
    va_list args;
    va_start(args, pszFormat);
    // The bounded form of wvsprintfA: a long text is cut, never written past the buffer.
    ::wvnsprintfA(text, sizeof(text), pszFormat, args);
    va_end(args);
    return ::MessageBoxA(nullptr, text, nullptr, uType);
}

LRESULT CUpdateWnd::OnOtherMessage(UINT, WPARAM, LPARAM, bool& bHandled)
{
    bHandled = false;
    return 0;
}

bool CUpdateWnd::LoadConfig()
{
    return LoadUpdateConfig(m_strAppDirA, m_strMainProcess, m_strAgreementUrl, m_strUpdateUrl);
}

void CUpdateWnd::OnWindowCreated()
{
    {
        std::wstring folder = ReadProgramFolder();
        std::lock_guard<std::mutex> lock(m_targetLock);
        m_strTargetDir = folder;
    }
    m_strAppDirA = WideToAnsi(m_strTargetDir);

    bool bStopProduct = true;
    if (!LoadConfig()) {
        if (ShowFormattedMessageBox(MB_ICONEXCLAMATION, kConfigFailureA) == IDOK) {
            CloseAndQuit();
            return;
        }
        // The box could not be shown: the run goes on, but the product is left alone.
        bStopProduct = false;
    }
    if (bStopProduct)
        KillProcessesByName(m_strMainProcess.c_str());

    CDovexLibrary library;
    if (library.m_pfnCheckNotify)
        library.m_pfnCheckNotify(4, 0);

    StartWorker();
    SelectPage(1);
}

void CUpdateWnd::SelectPage(int nPage)
{
    if (CTabLayoutUI* tab = static_cast<CTabLayoutUI*>(FindControl(L"wizard_setup_tab")))
        tab->SelectItem(nPage);
}

void CUpdateWnd::CloseAndQuit()
{
    Close(1);
    ::PostQuitMessage(0);
}
