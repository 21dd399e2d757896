// update.exe as a user meets it: an install folder with config.db, the sample key
// library and the running product, a local server with the manifest and the archives,
// the finish button clicked where it is drawn.
#include "common/process_kill.h"
#include "common/text_convert.h"
#include "tests/support/http_test_server.h"
#include "tests/support/message_box_watcher.h"
#include "tests/support/test_support.h"
#include "tests/update_app/update_app_fixtures.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

using namespace testing_support;

namespace {

// Runs the real update.exe as a child process against a local server and judges it from outside:
// by the files in its folder, the requests recorded, the message boxes seen and its exit code.
// Each test lays out an InstallFolder, serves a manifest if it needs one, starts the program and
// then waits for visible signs of progress. The product stub logs each of its starts, which shows
// whether the finish button launched it again. The server's record is shared by the tests, so some
// of them compare counts with an earlier value.
std::wstring FixturesDir() { return BuildDir() + L"\\tests\\update_app_fixtures\\e2e"; }

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Only text ended by a newline counts, so a line still being written is left out: "a\nb" gives
    // just "a".
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The install folder of one test: update.exe, the key library, config.db and a product
// program under a name no other process has.
class InstallFolder {
public:
    explicit InstallFolder(bool withKeyLibrary = true, bool withConfig = true) : m_dir(L"e2e")
    {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter separates
        // the folders within one. The destructor kills by this name, so it must match no other
        // process.
        m_product = L"e2e_product_" + std::to_wstring(::GetCurrentProcessId()) + L"_" + std::to_wstring(++counter) + L".exe";
        EXPECT_TRUE(CopyFileTo(BuildDir() + L"\\bin\\update.exe", m_dir / L"update.exe"));
        EXPECT_TRUE(CopyFileTo(BuildDir() + L"\\bin\\product_stub.exe", m_dir / m_product));
        if (withKeyLibrary) {
            EXPECT_TRUE(CopyFileTo(BuildDir() + L"\\bin\\Dovex.dll", m_dir / L"Dovex.dll"));
        }
        if (withConfig) {
            EXPECT_TRUE(WriteConfigDb(m_dir / L"config.db", UpdateConfigJson(m_product, HttpServerUrl(L"/e2e"))));
        }
    }
    // This body runs before m_dir is destroyed. Windows does not delete the file of a running
    // program, so the product copies are ended first and given a moment to go.
    ~InstallFolder()
    {
        // Only the copies made for this test carry this name.
        KillProcessesByName(m_product.c_str());
        ::Sleep(200);
    }

    std::wstring operator/(const std::wstring& name) const { return m_dir / name; }
    const std::wstring& path() const { return m_dir.path(); }
    const std::wstring& product() const { return m_product; }

    ChildProcess StartProduct() const
    {
        ChildProcess product(L"\"" + (m_dir / m_product) + L"\"", m_dir.path());
        EXPECT_TRUE(product.started());
        return product;
    }
    std::vector<std::string> ProductStarts() const { return Lines(ReadFileBytes(m_dir / (m_product + L".starts"))); }
    std::string DovexLog() const { return ReadFileBytes(m_dir / L"Dovex.log"); }

private:
    ScratchDir m_dir;
    std::wstring m_product;
};

HWND UpdateWindowOf(DWORD pid)
{
    // Passing the last window found as the second argument continues the search behind it. The
    // owner check is needed because another running program may have a window of the same class.
    for (HWND hwnd = ::FindWindowExW(nullptr, nullptr, L"update_Wnd", nullptr); hwnd;
         hwnd = ::FindWindowExW(nullptr, hwnd, L"update_Wnd", nullptr)) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(hwnd, &owner);
        if (owner == pid)
            return hwnd;
    }
    return nullptr;
}

// Clicks where the finish page draws btn_exec (178 by 58 at 200,180), as posted mouse
// input, until the program ends; a click there does nothing on the progress page.
DWORD ClickFinishUntilExit(ChildProcess& update, DWORD timeoutMs = 20000)
{
    DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < timeoutMs) {
        if (HWND hwnd = UpdateWindowOf(update.pid())) {
            // The middle of the button: 200 + 178 / 2 = 289 and 180 + 58 / 2 = 209.
            LPARAM point = MAKELPARAM(289, 209);
            ::PostMessageW(hwnd, WM_MOUSEMOVE, 0, point);
            ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, point);
            ::PostMessageW(hwnd, WM_LBUTTONUP, 0, point);
        }
        // This wait also spaces the clicks, one round about every 300 ms, until one lands on the
        // finish page.
        DWORD code = update.Wait(300);
        if (code != STILL_ACTIVE)
            return code;
    }
    // On a time-out the caller gets this instead of an exit code, so its comparison with 0 fails.
    return STILL_ACTIVE;
}

std::vector<std::wstring> BoxTexts(const MessageBoxWatcher& watcher)
{
    std::vector<std::wstring> texts;
    for (const SeenBox& box : watcher.Boxes())
        texts.push_back(box.caption + L"|" + box.text);
    return texts;
}

}  // namespace

TEST(UpdateProgram, UpdatesWhatDiffersKeepsTheFailedFileAndRestartsTheProduct)
{
    InstallFolder install;
    ASSERT_TRUE(WriteFileBytes(install / L"unchanged.txt", "unchanged v2"));
    ASSERT_TRUE(WriteFileBytes(install / L"changed.txt", "changed v1"));
    ASSERT_TRUE(WriteFileBytes(install / L"failing.bin", "failing v1"));
    // The server's address is known only at run time, so the template holds a mark in its place.
    std::string manifest = ReplaceAll(ReadFileBytes(FixturesDir() + L"\\update.xml.in"), "@BASE@",
                                      WideToUtf8(HttpServerUrl(L"")));
    ASSERT_TRUE(ServeFile(L"e2e\\update.xml", manifest));
    for (const wchar_t* file : {L"changed.txt", L"failing.bin", L"sub\\missing.dat"})
        ASSERT_TRUE(ServeFile(std::wstring(L"e2e\\files\\") + file,
                              ReadFileBytes(FixturesDir() + L"\\files\\" + file)));

    ChildProcess first = install.StartProduct();
    ChildProcess second = install.StartProduct();
    // Both starts must be in the log before update.exe runs. A copy stopped before it wrote its
    // line would spoil the later count of three.
    ASSERT_TRUE(WaitUntil([&] { return install.ProductStarts().size() == 2; }, 10000));

    MessageBoxWatcher watcher;  // this process until the program starts
    ChildProcess update(L"\"" + (install / L"update.exe") + L"\"", install.path());
    ASSERT_TRUE(update.started());
    watcher.SetPid(update.pid());

    // Both copies are stopped before the key library hears of the update.
    ASSERT_TRUE(WaitUntil([&] { return !install.DovexLog().empty(); }, 15000));
    EXPECT_NE(first.Wait(5000), DWORD(STILL_ACTIVE));
    EXPECT_NE(second.Wait(5000), DWORD(STILL_ACTIVE));
    EXPECT_EQ(install.DovexLog(), "4 0\n");

    // The run ends when the done report has deleted the downloaded manifest.
    ASSERT_TRUE(WaitUntil([&] { return CountRequests("/e2e/files/sub/missing.dat") == 1; }, 20000));
    // The order of these two waits matters: update.xml is also absent before it is downloaded, so
    // this one alone could succeed before the run had begun.
    ASSERT_TRUE(WaitUntil([&] { return !FileExists(install / L"update.xml"); }, 10000));

    EXPECT_EQ(ReadFileBytes(install / L"unchanged.txt"), "unchanged v2");
    EXPECT_EQ(CountRequests("/e2e/files/unchanged.txt"), 0) << "a current file is not fetched";
    EXPECT_EQ(ReadFileBytes(install / L"changed.txt"), "changed v2");
    EXPECT_EQ(ReadFileBytes(install / L"failing.bin"), "failing v1") << "a broken archive keeps the old file";
    EXPECT_EQ(ReadFileBytes(install / L"sub\\missing.dat"), "missing v2");
    // Neither the downloaded archives nor the partly written files may stay behind, whether the
    // file was updated or failed.
    for (const wchar_t* left : {L"temp.pak", L"sub\\temp.pak", L"changed.txt.tmp", L"failing.bin.tmp",
                                L"sub\\missing.dat.tmp"})
        EXPECT_FALSE(FileExists(install / left)) << WideToAnsi(left);

    EXPECT_EQ(ClickFinishUntilExit(update), 0u);
    // Two starts came from StartProduct, so the third can only be the finish button's. Its line
    // has index 2.
    ASSERT_TRUE(WaitUntil([&] { return install.ProductStarts().size() == 3; }, 10000));
    EXPECT_EQ(install.ProductStarts()[2], WideToUtf8(install / install.product()))
        << "started from the program's own folder";
    EXPECT_TRUE(watcher.Boxes().empty());
}

TEST(UpdateProgram, MissingConfigurationWarnsAndEndsWithNothingStopped)
{
    // The key library is there and only config.db is absent, so the box can have no other cause.
    InstallFolder install(true, false);
    ChildProcess product = install.StartProduct();
    ASSERT_TRUE(WaitUntil([&] { return install.ProductStarts().size() == 1; }, 10000));
    // Earlier tests may have left requests in the server's record, so only the difference counts.
    int requestsBefore = static_cast<int>(HttpServerRequests().size());

    MessageBoxWatcher watcher;  // this process until the program starts
    ChildProcess update(L"\"" + (install / L"update.exe") + L"\"", install.path());
    ASSERT_TRUE(update.started());
    watcher.SetPid(update.pid());
    ASSERT_TRUE(watcher.WaitForBoxes(1, 15000));
    // No finish click is sent in this test; the program has to end by itself.
    EXPECT_EQ(update.Wait(10000), 0u);

    EXPECT_EQ(BoxTexts(watcher), (std::vector<std::wstring>{L"错误|获取更新地址失败"}));
    // Checked after update.exe has ended, when it can no longer stop anything.
    EXPECT_TRUE(product.Running()) << "nothing is stopped";
    EXPECT_EQ(install.DovexLog(), "") << "no notification";
    EXPECT_EQ(static_cast<int>(HttpServerRequests().size()), requestsBefore) << "no run";
}

TEST(UpdateProgram, MissingKeyLibraryShowsItsBoxTwiceAndEndsOnFinishPage)
{
    // The reverse of the previous test: config.db is present and only the key library is absent.
    InstallFolder install(false, true);
    ChildProcess product = install.StartProduct();
    ASSERT_TRUE(WaitUntil([&] { return install.ProductStarts().size() == 1; }, 10000));
    int manifestsBefore = CountRequests("/e2e/update.xml");

    MessageBoxWatcher watcher;  // this process until the program starts
    ChildProcess update(L"\"" + (install / L"update.exe") + L"\"", install.path());
    ASSERT_TRUE(update.started());
    watcher.SetPid(update.pid());
    ASSERT_TRUE(watcher.WaitForBoxes(2, 15000));
    EXPECT_EQ(BoxTexts(watcher), (std::vector<std::wstring>{L"错误|加载关键库失败", L"错误|加载关键库失败"}));
    EXPECT_NE(product.Wait(5000), DWORD(STILL_ACTIVE)) << "the product is still stopped";

    // No base address: the run ends at once, on the finish page, whose button works.
    EXPECT_EQ(ClickFinishUntilExit(update), 0u);
    // Read after the program has ended, so a late manifest request would be counted too.
    EXPECT_EQ(CountRequests("/e2e/update.xml"), manifestsBefore);
    ASSERT_TRUE(WaitUntil([&] { return install.ProductStarts().size() == 2; }, 10000));
    // Counted once more at the end, to catch a third box shown after the first check.
    EXPECT_EQ(watcher.Boxes().size(), 2u);
}

TEST(UpdateProgram, EscDuringARunEndsTheProgramAtOnce)
{
    InstallFolder install;
    ASSERT_TRUE(WriteFileBytes(install / L"slow.bin", "old"));
    // The archive takes about five seconds to arrive.
    std::string manifest = "<UpdateFiles><File><Name>slow.bin</Name><Url>" + WideToUtf8(HttpServerUrl(L"")) +
                           "/_pieces/1000,1000,1000,1000,1000,1000/1000/</Url><Dir></Dir>"
                           "<MD5>00000000000000000000000000000000</MD5><Length>6000</Length></File></UpdateFiles>";
    ASSERT_TRUE(ServeFile(L"e2e\\update.xml", manifest));

    ChildProcess update(L"\"" + (install / L"update.exe") + L"\"", install.path());
    ASSERT_TRUE(update.started());
    // Once the archive's request is recorded the download is under way, so Esc arrives in the
    // middle of the run.
    ASSERT_TRUE(WaitUntil([] { return CountRequests("/_pieces/1000,1000,1000,1000,1000,1000/") == 1; }, 15000));
    HWND hwnd = UpdateWindowOf(update.pid());
    ASSERT_NE(hwnd, nullptr);
    DWORD before = ::GetTickCount();
    ::PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    // The limit is longer than the whole download. A program that waited for it would still end
    // here and fail the next check, which shows the cause better than a time-out.
    EXPECT_EQ(update.Wait(10000), 0u);
    // Three seconds is well below the five or so the archive needs, so passing means the program
    // left with the download unfinished.
    EXPECT_LT(::GetTickCount() - before, 3000u) << "nothing waits for the download";
    EXPECT_EQ(ReadFileBytes(install / L"slow.bin"), "old");
}
