// The wizard window inside the test process: configuration reading, clicks, the key
// library's notification and the reports reaching the pages.
#include "common/path_util.h"
#include "common/text_convert.h"
#include "tests/support/message_box_watcher.h"
#include "tests/support/test_support.h"
#include "tests/uninstaller/uninstall_fixtures.h"
#include "tests/uninstaller/wizard_driver.h"

#include <gtest/gtest.h>

#include <thread>

using namespace testing_support;
using namespace uninstall_fixtures;
using namespace wizard_driver;

namespace {

// config.db and Dovex.log live beside this program, as beside the relocated copy.
std::wstring Beside(const wchar_t* name) { return GetProgramFolder() + L"\\" + name; }

// The members are pasted in as they stand, so callers pass finished JSON text. An empty string
// still gives a valid document, {"product_param":{}}.
std::string ProductParamJson(const std::string& members)
{
    return "{\"product_param\":{" + members + "}}";
}

// Builds a configuration holding all five keys, so the window reads it to the end. The sign picks
// the Uninstall entry a run will look up, and the product name is new on each call, so shortcuts
// deleted by that name cannot belong to a real product. Neither value is escaped for JSON, so the
// sign must hold no quote or backslash.
std::string FullParam(const std::wstring& sign)
{
    return ProductParamJson("\"main_process\":\"brt_wnd_nothing.exe\",\"product_name\":\"" +
                            WideToUtf8(UniqueName(L"WndProd")) + "\",\"company_name\":\"C\",\"product_sign\":\"" +
                            WideToUtf8(sign) + "\",\"company_sign\":\"cs\"");
}

// Holds at most one open window for each test. A test that closes its window itself must set m_wnd
// back to nullptr, or TearDown would close it a second time.
class WizardTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT as well, so neither an open window nor a log line is carried into
    // the next test. config.db is left in place, because Open writes it again before it is next
    // read.
    void TearDown() override
    {
        if (m_wnd)
            CloseWizard(m_wnd);
        ::DeleteFileW(Beside(L"Dovex.log").c_str());
    }
    // The file has to be written before the window opens, since the tests find its values in the
    // window's members as soon as Open returns. A window still held in m_wnd is not closed here;
    // the caller does that first.
    CDelvaneWnd* Open(const std::string& json)
    {
        WriteConfigDb(Beside(L"config.db"), json);
        m_wnd = OpenWizard();
        return m_wnd;
    }
    CDelvaneWnd* m_wnd = nullptr;
};

}  // namespace

TEST_F(WizardTest, ReadsProductParamInOrderStoppingAtTheFirstBadKey)
{
    const std::string all =
        "\"main_process\":\"产品.exe\",\"product_name\":\"产品\",\"company_name\":\"公司\","
        "\"product_sign\":\"sign\",\"company_sign\":\"csign\"";
    // Reading goes in the order main_process, product_name, company_name, product_sign,
    // company_sign and stops at the first key that is missing or not a string. Without
    // company_name, for example, both signs stay empty although the document contains them, while
    // the two values read earlier are kept.
    struct Case {
        const char* what;
        std::string json;
        const wchar_t* expected[5];  // main, name, company, sign, company sign
    } cases[] = {
        {"all five", ProductParamJson(all), {L"产品.exe", L"产品", L"公司", L"sign", L"csign"}},
        {"not JSON", "{ product_param", {L"", L"", L"", L"", L""}},
        {"main_process a number", ProductParamJson("\"main_process\":5,\"product_name\":\"p\""), {L"", L"", L"", L"", L""}},
        {"no company_name",
         ProductParamJson("\"main_process\":\"m.exe\",\"product_name\":\"p\",\"product_sign\":\"s\",\"company_sign\":\"c\""),
         {L"m.exe", L"p", L"", L"", L""}},
        {"no company_sign",
         ProductParamJson("\"main_process\":\"m.exe\",\"product_name\":\"p\",\"company_name\":\"c\",\"product_sign\":\"s\""),
         {L"m.exe", L"p", L"c", L"s", L""}},
        {"null document", "null", {L"", L"", L"", L"", L""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDelvaneWnd* wnd = Open(c.json);
        ASSERT_NE(wnd, nullptr);
        EXPECT_EQ(wnd->m_strMainProcess, c.expected[0]);
        EXPECT_EQ(wnd->m_strProductName, c.expected[1]);
        EXPECT_EQ(wnd->m_strCompanyName, c.expected[2]);
        EXPECT_EQ(wnd->m_strProductSign, c.expected[3]);
        EXPECT_EQ(wnd->m_strCompanySign, c.expected[4]);
        // Even an unreadable configuration opens the wizard on its first page; only the members
        // stay empty.
        EXPECT_EQ(CurrentPage(), 0);
        CloseWizard(wnd);
        m_wnd = nullptr;
    }
}

TEST_F(WizardTest, ReasonsMaskReachesTheKeyLibrary)
{
    // Reason k sets bit k-1 of the second number in the log line: 1 and 3 give 1 + 4 = 5, and all
    // six give 1 + 2 + 4 + 8 + 16 + 32 = 63. No tick still notifies the library, with 0.
    struct Case {
        std::vector<int> ticked;
        const char* logLine;
    } cases[] = {{{}, "1 0\n"}, {{1, 3}, "1 5\n"}, {{1, 2, 3, 4, 5, 6}, "1 63\n"}};
    for (const Case& c : cases) {
        ::DeleteFileW(Beside(L"Dovex.log").c_str());
        // The entry does not exist: the thread ends at once and the page stays.
        CDelvaneWnd* wnd = Open(FullParam(UniqueName(L"absent")));
        ASSERT_NE(wnd, nullptr);
        ASSERT_TRUE(Click(wnd, L"btn_uninstall"));
        EXPECT_EQ(CurrentPage(), 1);
        for (int k : c.ticked)
            Click(wnd, (L"ckbox_reason" + std::to_wstring(k)).c_str());
        Click(wnd, L"btn_start2");
        EXPECT_EQ(CurrentPage(), 2);
        // Read before the long pump below, so the library must have been called by the time the
        // start click is handled. The exact comparison also rules out a second line, which is why
        // each case begins without an old log.
        EXPECT_EQ(ReadFileBytes(Beside(L"Dovex.log")), c.logLine);
        // Leaves time for the thread to end and for anything it posted to arrive; the checks below
        // then show that no report and no finish came.
        Pump(700);
        EXPECT_EQ(CurrentPage(), 2);
        EXPECT_EQ(g_pProgressTip->GetText(), L"正在卸载");
        EXPECT_EQ(g_pProgressPos->GetText(), L"");
        EXPECT_EQ(g_pProgressSlider->GetValue(), 0);
        CloseWizard(wnd);
        m_wnd = nullptr;
    }
}

TEST_F(WizardTest, MissingKeyLibraryShowsItsBoxAndTheUninstallGoesOn)
{
    ScratchDir scratch(L"wnd");
    std::wstring folder = scratch / L"app";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    MakeTree(folder, {L"a.exe", L"b.dll", L"sub\\", L"sub\\c.dat"});
    // The same name goes into the configuration as product_sign, and that is how the run finds the
    // folder set here.
    UninstallEntry entry(UniqueName(L"wndsign"));
    entry.SetString(L"InstallLocation", folder);

    // Takes the key library out of reach by renaming it. The destructor puts it back even when an
    // ASSERT leaves the test early, as later tests need the library.
    struct LibraryAside {
        std::wstring library = Beside(L"Dovex.dll"), aside = Beside(L"Dovex.dll.aside");
        // Members are initialised in the order of their declaration, so both paths must stay
        // declared before this one.
        bool moved = ::MoveFileExW(library.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
        ~LibraryAside() { Restore(); }
        void Restore()
        {
            if (moved)
                ::MoveFileExW(aside.c_str(), library.c_str(), MOVEFILE_REPLACE_EXISTING);
            // Makes a second call do nothing, since the destructor runs after the explicit
            // Restore.
            moved = false;
        }
    } libraryAside;
    ASSERT_TRUE(libraryAside.moved);
    CDelvaneWnd* wnd = Open(FullParam(entry.name()));
    ASSERT_NE(wnd, nullptr);
    Click(wnd, L"btn_uninstall");
    Click(wnd, L"ckbox_reason2");
    {
        // Has to exist before the click: a message box holds up the code that shows it until it is
        // dismissed, so the click may not return before then.
        MessageBoxWatcher watcher;
        Click(wnd, L"btn_start2");
        ASSERT_TRUE(watcher.WaitForBoxes(1, 5000));
        EXPECT_EQ(watcher.Boxes()[0].text, L"加载关键库失败");
        EXPECT_EQ(watcher.Boxes()[0].caption, L"错误");
    }
    libraryAside.Restore();
    // No log means that the library was never reached, although a reason was ticked.
    EXPECT_FALSE(FileExists(Beside(L"Dovex.log")));
    EXPECT_TRUE(Pump(10000, [] { return CurrentPage() == 3; }));
    EXPECT_FALSE(FileExists(folder));
    EXPECT_FALSE(entry.Exists());
    // The last report stays on the progress page behind the finish page.
    EXPECT_EQ(g_pProgressPos->GetText(), L"100%");
    EXPECT_EQ(g_pProgressSlider->GetValue(), 100);
}

TEST_F(WizardTest, ClicksWithoutAnAction)
{
    CDelvaneWnd* wnd = Open(FullParam(UniqueName(L"absent")));
    ASSERT_NE(wnd, nullptr);
    auto* clear = static_cast<CCheckBoxUI*>(wnd->FindControl(L"ckbox_clear"));
    EXPECT_TRUE(clear->GetCheck());
    // ckbox_clear stands first and last, so its two toggles bring it back to the ticked state it
    // started in.
    for (const wchar_t* name : {L"ckbox_clear", L"btn_min", L"btn_startinfo", L"ckbox_clear"}) {
        SCOPED_TRACE(WideToUtf8(name));
        ASSERT_TRUE(Click(wnd, name));
        Pump(50);
        int code = 0;
        EXPECT_FALSE(TakeQuit(code));
        EXPECT_TRUE(::IsWindow(wnd->GetHWND()));
        EXPECT_FALSE(::IsIconic(wnd->GetHWND()));
        EXPECT_EQ(CurrentPage(), 0);
    }
    EXPECT_TRUE(clear->GetCheck());  // toggled twice, and nothing read it
    EXPECT_FALSE(FileExists(Beside(L"Dovex.log")));
}

TEST_F(WizardTest, QuitButtonsCloseAndPostQuitWithZero)
{
    // btn_close is tried on two pages, because closing must work the same before the uninstall
    // starts and on the progress page.
    struct Case {
        const wchar_t* button;
        int page;
    } cases[] = {{L"btn_cancle", 0}, {L"btn_close", 0}, {L"btn_cancle2", 1}, {L"btn_close", 2}, {L"btn_finish", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.button));
        CDelvaneWnd* wnd = Open(FullParam(UniqueName(L"absent")));
        ASSERT_NE(wnd, nullptr);
        // Selects the page directly instead of clicking through to it, so no uninstall thread is
        // started for these cases.
        g_pWizardTab->SelectItem(c.page);
        ASSERT_TRUE(Click(wnd, c.button));
        // Starts at a value other than the expected 0, so the 0 can only come from the quit
        // message.
        int code = -1;
        EXPECT_TRUE(TakeQuit(code));
        EXPECT_EQ(code, 0);
        Pump(500, [wnd] { return !::IsWindow(wnd->GetHWND()); });
        EXPECT_FALSE(::IsWindow(wnd->GetHWND()));
        // Removes a further quit message that may have come while the window was going away; the
        // next case would otherwise take it for its own.
        TakeQuit(code);
        m_wnd = nullptr;
    }
}

TEST_F(WizardTest, ProgressReportsReachThePageInOrder)
{
    CDelvaneWnd* wnd = Open(FullParam(UniqueName(L"absent")));
    ASSERT_NE(wnd, nullptr);
    g_pWizardTab->SelectItem(2);

    // The label shows the percentage as reported, while the slider stops at 100: 130 gives "130%"
    // and 100. The 0 after it shows that the page also follows a report that goes backwards.
    struct Case {
        int percent;
        const wchar_t* label;
        int slider;
    } cases[] = {{37, L"37%", 37}, {130, L"130%", 100}, {0, L"0%", 0}, {100, L"100%", 100}};
    for (const Case& c : cases) {
        // Reports come from a second thread, as in a real run. The join happens before any message
        // is pumped, so a report must return without waiting for the window's thread, or both
        // would wait for ever.
        std::thread([wnd, &c] { wnd->ReportDeleteProgress(L"C:\\app\\文件.dll", c.percent); }).join();
        Pump(200, [&c] { return g_pProgressPos->GetText() == c.label; });
        EXPECT_EQ(g_pProgressTip->GetText(), L"C:\\app\\文件.dll");
        EXPECT_EQ(g_pProgressPos->GetText(), c.label);
        EXPECT_EQ(g_pProgressSlider->GetValue(), c.slider);
    }

    // A burst from the worker: the page ends with the last report and then the finish.
    std::thread([wnd] {
        // Whole-number division lets the percentage climb from 0 to 100 in steps of fifty reports:
        // i = 49 gives 0, i = 50 gives 1 and i = 5000 gives 100.
        for (int i = 1; i <= 5000; ++i)
            wnd->ReportDeleteProgress(L"C:\\app\\f" + std::to_wstring(i), i / 50);
        wnd->ReportUninstallDone();
    }).join();
    EXPECT_TRUE(Pump(5000, [] { return CurrentPage() == 3; }));
    EXPECT_EQ(g_pProgressTip->GetText(), L"C:\\app\\f5000");
    EXPECT_EQ(g_pProgressPos->GetText(), L"100%");

    // After the window is gone a late report changes nothing and does not fail.
    CloseWizard(wnd);
    m_wnd = nullptr;
    // The calls go through wnd after its window was closed, so the object itself has to outlive
    // the window.
    std::thread([wnd] {
        wnd->ReportDeleteProgress(L"late", 5);
        wnd->ReportUninstallDone();
    }).join();
    Pump(100);
    EXPECT_EQ(g_pProgressTip->GetText(), L"C:\\app\\f5000");
}
