// Binding Dovex.dll from the program's folder and looking up its entry points.
#include "common/dovex_library.h"

#include "common/path_util.h"

#include <string>

namespace {

template <typename Fn>
Fn Lookup(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

}  // namespace

CDovexLibrary::CDovexLibrary()
{
    // Full path only: no other folder is searched for a library of that name.
    std::wstring path = GetProgramFolder() + L"\\Dovex.dll";
    m_hModule = ::LoadLibraryW(path.c_str());
    if (!m_hModule) {
        ::MessageBoxW(nullptr, L"加载关键库失败", L"错误", MB_ICONERROR);
        return;
    }
    m_pfnCheckSoft = ::GetProcAddress(m_hModule, "checkSoft");
    m_pfnCheckInstance = ::GetProcAddress(m_hModule, "checkInstance");
    m_pfnCheckUpdate = ::GetProcAddress(m_hModule, "checkUpdate");
    m_pfnCheckNotify = Lookup<CheckNotifyFn>(m_hModule, "checkNotify");
    m_pfnGetUpdateUrl = Lookup<GetUpdateUrlFn>(m_hModule, "getUpdateUrl");
    if (!m_pfnCheckSoft || !m_pfnCheckInstance || !m_pfnCheckUpdate || !m_pfnCheckNotify)
        ::MessageBoxW(nullptr, L"查找关键库函数失败", L"错误", MB_ICONERROR);
}

CDovexLibrary::~CDovexLibrary()
{
    if (m_hModule)
        ::FreeLibrary(m_hModule);
}
