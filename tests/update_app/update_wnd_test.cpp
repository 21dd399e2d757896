// The update window in this process: the real skin, kit, engine and a local server.
// The test program first copies itself with the sample key library and a config.db into
// a scratch folder and runs from there, so the start-up's run (which updates and deletes
// in the program's folder) stays inside that folder. One window serves every test, in
// order; the last one closes it.
#include "common/path_util.h"
#include "common/process_kill.h"
#include "common/text_convert.h"
#include "platform/unique_handle.h"
#include "tests/support/http_test_server.h"
#include "tests/support/test_support.h"
#include "tests/update_app/update_app_fixtures.h"
#include "update/progress_text.h"
#include "update/update_wnd.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shlobj.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

using namespace testing_support;

namespace {

const wchar_t kChildMark[] = L"UPDATE_WND_TEST_CHILD";

CUpdateWnd* g_wnd = nullptr;

std::wstring FixturesDir() { return BuildDir() + L"\\tests\\update_app_fixtures"; }

// Runs the window thread's messages until pred() holds.
bool PumpUntil(const std::function<bool()>& pred, DWORD timeoutMs = 20000)
{
    DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (pred())
            return true;
        if (::GetTickCount() - start >= timeoutMs)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void PumpFor(DWORD ms)
{
    PumpUntil([] { return false; }, ms);
}

CControlUI* Control(const wchar_t* name)
{
    CControlUI* control = g_wnd->FindControl(name);
    EXPECT_NE(control, nullptr) << "no control " << WideToAnsi(name);
    return control;
}

CTabLayoutUI* Tab() { return static_cast<CTabLayoutUI*>(Control(L"wizard_setup_tab")); }
int Page() { return Tab()->GetCurSel(); }
std::wstring Text(const wchar_t* name) { return Control(name)->GetText(); }

void ShowPage(int page)
{
    Tab()->SelectItem(page);
    g_wnd->GetPaintManager().UpdateLayoutIfNeeded();
    PumpFor(50);
    g_wnd->GetPaintManager().UpdateLayoutIfNeeded();
}

// A user's click in the middle of the control, through the window's own input.
void ClickControl(const wchar_t* name)
{
    g_wnd->GetPaintManager().UpdateLayoutIfNeeded();
    RECT rc = Control(name)->GetPos();
    LPARAM point = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    HWND hwnd = g_wnd->GetHWND();
    ::PostMessageW(hwnd, WM_MOUSEMOVE, 0, point);
    ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, point);
    ::PostMessageW(hwnd, WM_LBUTTONUP, 0, point);
    PumpFor(100);
}

// Reports made the way the engine makes them: on another thread.
void ReportFromWorker(const std::function<void()>& reports)
{
    std::thread worker(reports);
    worker.join();
}

std::string DovexLog() { return ReadFileBytes(GetProgramFolder() + L"\\Dovex.log"); }

class WindowEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
        g_wnd = new CUpdateWnd;
        ASSERT_NE(g_wnd->Create(nullptr, L"update", 0x96C80000, 0, 0, 0, 0, 0, nullptr), nullptr);
        // The start-up has selected the progress page before anything was drawn.
        m_pageAfterCreate = Page();
        g_wnd->CenterWindow();
        g_wnd->ShowWindow(true, true);
    }
    static int m_pageAfterCreate;
};
int WindowEnvironment::m_pageAfterCreate = -1;

}  // namespace

TEST(UpdateWindow, StartUpShowsProgressThenEndsOnFinishPage)
{
    EXPECT_EQ(WindowEnvironment::m_pageAfterCreate, 1);
    // Nothing is served yet: the manifest download fails and the run ends at once.
    ASSERT_TRUE(PumpUntil([] { return Page() == 2 && !g_wnd->RunInProgress(); }));
    EXPECT_EQ(g_wnd->TargetDir(), GetProgramFolder());
    EXPECT_EQ(g_wnd->AppDirA(), WideToAnsi(GetProgramFolder()));
    EXPECT_EQ(DovexLog(), "4 0\n");
    EXPECT_EQ(Text(L"progress_file"), L"文件名") << "no file report came";
}

TEST(UpdateWindow, FileReportSetsTheFourControls)
{
    ShowPage(1);
    // About a million seconds since the loop began: the speed stays the same even if
    // the clock ticks while the report is made.
    struct Row {
        int total, done;
        int slider;
        const wchar_t* pos;
        const wchar_t* tip;
    } rows[] = {
        {2000000000, 1000500000, 50, L"50%", L"总大小:2000MB,已下载:1000MB,网速:1000B/s,剩余:999500秒"},
        {900000000, 1000500000, 100, L"111%", L"总大小:900MB,已下载:1000MB,网速:1000B/s,剩余:-100500秒"},
        {0, 1000500000, 0, L"0%", L"总大小:0MB,已下载:1000MB,网速:1000B/s,剩余:-1000500秒"},
    };
    for (const Row& row : rows) {
        ReportFromWorker([&] {
            g_wnd->OnProgress(2, 0, row.total, row.done, CurrentTimeSeconds32() - 1000000,
                              "\xCE\xC4\xBC\xFE\\core.dat");  // "文件\core.dat" in code page 936
        });
        ASSERT_TRUE(PumpUntil([&] { return Text(L"progress_pos") == row.pos; })) << row.pos;
        EXPECT_EQ(static_cast<CSliderUI*>(Control(L"slr_progress"))->GetValue(), row.slider);
        EXPECT_EQ(Text(L"progress_file"), L"文件\\core.dat");
        EXPECT_EQ(Text(L"progress_tip"), row.tip);
    }
    // A type other than 1 and 2 changes nothing.
    ReportFromWorker([] { g_wnd->OnProgress(3, 0, 10, 5, 0, "other"); });
    PumpFor(100);
    EXPECT_EQ(Text(L"progress_file"), L"文件\\core.dat");
    EXPECT_EQ(Page(), 1);
}

TEST(UpdateWindow, PiledUpReportsLeaveTheLastThenTheFinishPage)
{
    ShowPage(1);
    std::wstring manifest = GetProgramFolder() + L"\\update.xml";
    ASSERT_TRUE(WriteFileBytes(manifest, "<UpdateFiles/>"));
    // Thousands of reports with no chance for the UI thread in between, then the end.
    ReportFromWorker([] {
        int start = CurrentTimeSeconds32();
        for (int i = 1; i <= 3000; ++i)
            g_wnd->OnProgress(2, 0, 3000, i, start, "file" + std::to_string(i));
        g_wnd->OnDone();
    });
    EXPECT_FALSE(FileExists(manifest)) << "the done report deletes the manifest";
    EXPECT_EQ(Page(), 1) << "nothing reaches the controls off the UI thread";
    ASSERT_TRUE(PumpUntil([] { return Page() == 2; }));
    EXPECT_EQ(Text(L"progress_file"), L"file3000");
    EXPECT_EQ(Text(L"progress_pos"), L"100%");
    EXPECT_EQ(static_cast<CSliderUI*>(Control(L"slr_progress"))->GetValue(), 100);
}

TEST(UpdateWindow, AgreementBoxShowsAndHidesInstallButton)
{
    ShowPage(0);
    CControlUI* install = Control(L"btn_install");
    ASSERT_TRUE(static_cast<CCheckBoxUI*>(Control(L"ckbox_agree"))->IsSelected());
    ASSERT_TRUE(install->IsVisible());

    ClickControl(L"ckbox_agree");
    EXPECT_FALSE(static_cast<CCheckBoxUI*>(Control(L"ckbox_agree"))->IsSelected());
    EXPECT_FALSE(install->IsVisible());

    // "selectchanged" from another control, and a type that is "click" only without
    // regard to case, change nothing.
    TNotifyUI other;
    other.sType = L"selectchanged";
    other.pSender = Control(L"btn_min");
    g_wnd->OnControlEvent(other);
    EXPECT_FALSE(install->IsVisible());
    TNotifyUI upper;
    upper.sType = L"Click";
    upper.pSender = Control(L"btn_close");
    g_wnd->OnControlEvent(upper);
    PumpFor(100);
    EXPECT_TRUE(::IsWindow(g_wnd->GetHWND()));

    ClickControl(L"ckbox_agree");
    EXPECT_TRUE(install->IsVisible());
    EXPECT_TRUE(static_cast<CCheckBoxUI*>(Control(L"ckbox_agree"))->IsSelected());
}

namespace {

// Answers the folder dialog like a user who picks `folder` and presses OK.
class FolderDialogUser {
public:
    explicit FolderDialogUser(std::wstring folder) : m_folder(std::move(folder)), m_thread([this] { Run(); }) {}
    ~FolderDialogUser()
    {
        m_stop = true;
        m_thread.join();
    }
    bool Answered() const { return m_answered; }

private:
    void Run()
    {
        const DWORD start = ::GetTickCount();
        while (!m_stop && !m_answered) {
            HWND dialog = nullptr;
            ::EnumWindows(&FolderDialogUser::FindDialog, reinterpret_cast<LPARAM>(&dialog));
            // Select the folder until the dialog's tree shows it, then press OK.
            if (dialog) {
                ::SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(m_folder.c_str()));
                if (SelectedName(dialog) == m_folder.substr(m_folder.find_last_of(L'\\') + 1)) {
                    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                    m_answered = true;
                } else if (::GetTickCount() - start > 10000) {
                    // Cancel rather than leave the modal dialog open: the test then fails
                    // instead of hanging in the click.
                    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                    return;
                }
            }
            ::Sleep(50);
        }
    }

    static std::wstring SelectedName(HWND dialog)
    {
        HWND tree = ::FindWindowExW(dialog, nullptr, L"SysTreeView32", nullptr);
        if (!tree)
            return std::wstring();
        HTREEITEM item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        wchar_t text[MAX_PATH] = {};
        TVITEMW tv = {};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = text;
        tv.cchTextMax = MAX_PATH;
        if (!item || !::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv)))
            return std::wstring();
        return text;
    }

    static BOOL CALLBACK FindDialog(HWND hwnd, LPARAM param)
    {
        wchar_t cls[32] = {};
        DWORD pid = 0;
        ::GetWindowThreadProcessId(hwnd, &pid);
        ::GetClassNameW(hwnd, cls, 32);
        if (pid == ::GetCurrentProcessId() && std::wstring(cls) == L"#32770" && ::IsWindowVisible(hwnd)) {
            *reinterpret_cast<HWND*>(param) = hwnd;
            return FALSE;
        }
        return TRUE;
    }

    std::wstring m_folder;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_answered{false};
    std::thread m_thread;
};

void ServeWndManifest(const std::string& archiveUrlPath)
{
    std::string manifest = ReadFileBytes(FixturesDir() + L"\\wnd\\update.xml.in");
    manifest = ReplaceAll(manifest, "@BASE@/wnd/files/", WideToUtf8(HttpServerUrl(L"")) + archiveUrlPath);
    ASSERT_TRUE(ServeFile(L"wnd\\update.xml", manifest));
    ASSERT_TRUE(ServeFile(L"wnd\\files\\marker.txt", ReadFileBytes(FixturesDir() + L"\\wnd\\files\\marker.txt")));
}

}  // namespace

TEST(UpdateWindow, ChosenFolderIsShownAndUpdatedTypedFolderOnlyCreated)
{
    ASSERT_FALSE(g_wnd->RunInProgress());
    const std::wstring chosen = GetProgramFolder() + L"\\chosen";
    ASSERT_TRUE(::CreateDirectoryW(chosen.c_str(), nullptr));
    ShowPage(0);
    {
        FolderDialogUser user(chosen);
        ClickControl(L"btn_select_dir");
        ASSERT_TRUE(PumpUntil([&] { return user.Answered() && g_wnd->TargetDir() == chosen; }, 15000))
            << user.Answered() << " " << WideToAnsi(g_wnd->TargetDir());
    }
    EXPECT_EQ(Text(L"edit_dir"), chosen);

    ServeWndManifest("/wnd/files/");
    const std::wstring typed = GetProgramFolder() + L"\\typed\\a\\b";
    Control(L"edit_dir")->SetText(typed);
    ClickControl(L"btn_install");
    ASSERT_TRUE(PumpUntil([] { return Page() == 2 && !g_wnd->RunInProgress(); }));

    EXPECT_EQ(ReadFileBytes(chosen + L"\\marker.txt"), "chosen folder");
    EXPECT_FALSE(FileExists(chosen + L"\\update.xml")) << "the run's manifest is deleted";
    EXPECT_EQ(::GetFileAttributesW((GetProgramFolder() + L"\\typed\\a").c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(::GetFileAttributesW(typed.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(FileExists(typed + L"\\marker.txt"));
    EXPECT_FALSE(FileExists(GetProgramFolder() + L"\\marker.txt"));
    EXPECT_EQ(DovexLog(), "4 0\n4 0\n") << "the install click notifies the key library";
    EXPECT_EQ(Text(L"progress_file"), L"marker.txt");
}

TEST(UpdateWindow, InstallClickDuringRunWaitsForItWithoutBlocking)
{
    const std::wstring chosen = g_wnd->TargetDir();
    ::DeleteFileW((chosen + L"\\marker.txt").c_str());
    // The archive comes from a slow generated body: about two seconds, then its
    // unpacking fails, so each run fetches it again.
    ServeWndManifest("/_pieces/500,500,500,500,500,500,500,500,500,500/200/");
    int manifestsBefore = CountRequests("/wnd/update.xml");
    ShowPage(0);
    ClickControl(L"btn_install");
    ASSERT_TRUE(PumpUntil([] { return CountRequests("/_pieces/") == 1; }, 10000));

    ShowPage(0);
    DWORD before = ::GetTickCount();
    ClickControl(L"btn_install");
    EXPECT_LT(::GetTickCount() - before, 1000u) << "the click returns while the first run works";
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(CountRequests("/wnd/update.xml"), manifestsBefore + 1) << "the second run waits";

    ASSERT_TRUE(PumpUntil([&] { return CountRequests("/wnd/update.xml") == manifestsBefore + 2; }, 20000));
    ASSERT_TRUE(PumpUntil([] { return Page() == 2 && !g_wnd->RunInProgress(); }, 20000));
    // The second run began only after the first had fetched its archive.
    std::vector<std::string> order;
    for (const RecordedRequest& request : HttpServerRequests()) {
        if (request.requestLine.find("/wnd/update.xml") != std::string::npos)
            order.push_back("manifest");
        else if (request.requestLine.find("/_pieces/") != std::string::npos)
            order.push_back("archive");
    }
    ASSERT_GE(order.size(), 4u);
    std::vector<std::string> tail(order.end() - 4, order.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"manifest", "archive", "manifest", "archive"}));
    EXPECT_FALSE(FileExists(chosen + L"\\marker.txt")) << "a broken archive changes nothing";
    EXPECT_FALSE(FileExists(chosen + L"\\temp.pak"));
}

TEST(UpdateWindow, FinishButtonStartsProductFromProgramFolderThenLateReportsChangeNothing)
{
    ASSERT_NE(g_wnd->TargetDir(), GetProgramFolder()) << "the runs updated the chosen folder";
    ShowPage(2);
    std::wstring file = Text(L"progress_file");
    const std::wstring product = EnvW(kChildMark);
    ClickControl(L"btn_exec");
    ASSERT_TRUE(PumpUntil([] { return !::IsWindow(g_wnd->GetHWND()); }, 5000)) << "the window closes";
    ASSERT_TRUE(WaitUntil([&] { return FileExists(GetProgramFolder() + L"\\" + product + L".starts"); }, 10000));
    EXPECT_EQ(ReadFileBytes(GetProgramFolder() + L"\\" + product + L".starts"),
              WideToUtf8(GetProgramFolder() + L"\\" + product) + "\n");
    KillProcessesByName(product.c_str());

    ReportFromWorker([] {
        g_wnd->OnProgress(2, 0, 100, 50, 0, "late.dat");
        g_wnd->OnDone();
    });
    PumpFor(200);
    EXPECT_EQ(Text(L"progress_file"), file);
    EXPECT_EQ(Page(), 2);
}

namespace {

// Copies this program, the sample key library and a config.db into a scratch folder
// and runs the copy there with the same arguments and standard handles.
int RunFromScratch()
{
    ScratchDir scratch(L"wnd");
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring copy = scratch / L"update_wnd_test.exe";
    if (!CopyFileTo(self, copy) || !CopyFileTo(BuildDir() + L"\\bin\\Dovex.dll", scratch / L"Dovex.dll")) {
        std::fprintf(stderr, "cannot lay out %s\n", WideToAnsi(scratch.path()).c_str());
        return 1;
    }
    const std::wstring product = L"wndtest_product_" + std::to_wstring(::GetCurrentProcessId()) + L".exe";
    if (!CopyFileTo(BuildDir() + L"\\bin\\product_stub.exe", scratch / product)) {
        std::fprintf(stderr, "cannot copy the product stand-in\n");
        return 1;
    }
    WriteConfigDb(scratch / L"config.db", UpdateConfigJson(product, HttpServerUrl(L"/wnd")));

    // The copy learns the product's name from its mark.
    ::SetEnvironmentVariableW(kChildMark, product.c_str());
    std::wstring commandLine = L"\"" + copy + L"\"";
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    for (int i = 1; i < argc; ++i)
        commandLine += L" \"" + std::wstring(argv[i]) + L"\"";
    ::LocalFree(argv);

    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi = {};
    std::vector<wchar_t> cmd(commandLine.begin(), commandLine.end());
    cmd.push_back(L'\0');
    // The copy (and what it starts) ends with this process, also when a time-out kills
    // this one: a copy left running would block the next run's folder dialog.
    UniqueHandle job(::CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!job || !::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits))) {
        std::fprintf(stderr, "cannot make the job of the scratch copy\n");
        return 1;
    }
    if (!::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                          scratch.path().c_str(), &si, &pi)) {
        std::fprintf(stderr, "cannot start the scratch copy\n");
        return 1;
    }
    UniqueHandle process(pi.hProcess);
    UniqueHandle thread(pi.hThread);
    if (!::AssignProcessToJobObject(job.get(), process.get())) {
        ::TerminateProcess(process.get(), 1);
        std::fprintf(stderr, "cannot put the scratch copy into its job\n");
        return 1;
    }
    ::ResumeThread(thread.get());
    ::WaitForSingleObject(process.get(), INFINITE);
    DWORD code = 1;
    ::GetExitCodeProcess(process.get(), &code);
    return static_cast<int>(code);
}

}  // namespace

int main(int argc, char** argv)
{
    if (EnvW(kChildMark).empty())
        return RunFromScratch();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new WindowEnvironment);
    int result = RUN_ALL_TESTS();
    // Run threads may still hold the window; the process ends with them.
    std::fflush(stdout);
    ::ExitProcess(static_cast<UINT>(result));
}
