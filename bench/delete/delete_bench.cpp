// delete_bench.exe window|bare FOLDER: counts and deletes FOLDER with the uninstaller's two
// walks, as the uninstall thread does, and prints the file count and the time taken.
//   window: the reports go to a real CDelvaneWnd showing its progress page, and the time
//           runs until the finish page is up (the whole report path of the program);
//   bare:   the reports go nowhere (the walks alone).
#include "common/path_util.h"
#include "common/text_convert.h"
#include "tests/support/test_support.h"
#include "uninstaller/delvane_wnd.h"
#include "uninstaller/tree_delete.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>

namespace {

class NoReports : public IUninstallReports {
public:
    void ReportDeleteProgress(const std::wstring&, int) override {}
    void ReportUninstallDone() override {}
};

double Seconds(LARGE_INTEGER from)
{
    LARGE_INTEGER now, freq;
    ::QueryPerformanceCounter(&now);
    ::QueryPerformanceFrequency(&freq);
    return double(now.QuadPart - from.QuadPart) / double(freq.QuadPart);
}

void Walk(const std::string& folder, IUninstallReports& reports)
{
    g_nDeletedFiles = 0;
    g_nTotalFiles = CountFilesInTree(folder);
    DeleteTreeWithProgress(folder, reports);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: delete_bench window|bare FOLDER\n");
        return 2;
    }
    std::wstring mode = argv[1];
    std::string folder = WideToAnsi(argv[2]);
    LARGE_INTEGER start;
    ::QueryPerformanceCounter(&start);

    if (mode == L"bare") {
        NoReports none;
        Walk(folder, none);
    } else {
        // The window reads its configuration beside the program.
        testing_support::WriteConfigDb(GetProgramFolder() + L"\\config.db",
                                       "{\"product_param\":{\"main_process\":\"none.exe\"}}");
        CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
        auto* wnd = new CDelvaneWnd;
        wnd->Create(nullptr, L"delvane", 0x96C80000, 0, 0, 0, 0, 0, nullptr);
        wnd->CenterWindow();
        wnd->ShowWindow(true, true);
        g_pWizardTab->SelectItem(2);
        std::thread([wnd, folder] {
            Walk(folder, *wnd);
            wnd->ReportUninstallDone();
        }).detach();
        MSG msg;
        while (g_pWizardTab->GetCurSel() != 3 && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    std::printf("files %d deleted %d in %.3f s\n", g_nTotalFiles, g_nDeletedFiles, Seconds(start));
    return 0;
}
