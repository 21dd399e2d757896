// Delvane.exe as a user meets it: started from the install folder it relocates to the
// temporary folder and restarts; the copy's wizard is driven by mouse clicks posted at
// the buttons' places and removes the product. Each test gives the program a temporary
// folder of its own (TMP/TEMP), so its copies never meet another test's.
#include "common/path_util.h"
#include "common/text_convert.h"
#include "platform/unique_handle.h"
#include "tests/support/message_box_watcher.h"
#include "tests/support/test_support.h"
#include "tests/uninstaller/uninstall_fixtures.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <winternl.h>

#include <memory>

using namespace testing_support;
using namespace uninstall_fixtures;

namespace {

// Button centres in the 600 x 400 client area, as the skin lays the pages out.
const POINT kUninstallButton = {228, 274};  // page 0 "btn_uninstall"
// Entry 0 is a placeholder so that reasons count from 1. They lie in two columns (x 95 and 326)
// and three rows, odd numbers on the left: kReason[5] is the left one in the last row.
const POINT kReason[7] = {{0, 0}, {95, 134}, {326, 134}, {95, 176}, {326, 176}, {95, 218}, {326, 218}};
const POINT kStartButton = {300, 287};      // page 1 "btn_start2"
// Inside page 3's "btn_finish" but outside page 1's "btn_cancle2", so only the finish
// page can end the program through it.
const POINT kFinishButton = {220, 305};
const POINT kCloseButton = {589, 14};       // title bar "btn_close"

const wchar_t kCopyName[] = L"brontavi_tmp_uninstall.exe";

// CSIDL_FLAG_CREATE makes the folder if the prefix lacks it, so shortcuts can be written there at
// once.
std::wstring FolderOf(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, 0, path);
    return path;
}

// Starts a program with TMP and TEMP pointing at tempFolder (the child copies them).
std::unique_ptr<ChildProcess> StartWithTemp(const std::wstring& commandLine, const std::wstring& tempFolder,
                                            const std::wstring& workDir)
{
    std::wstring oldTmp = EnvW(L"TMP"), oldTemp = EnvW(L"TEMP");
    ::SetEnvironmentVariableW(L"TMP", tempFolder.c_str());
    ::SetEnvironmentVariableW(L"TEMP", tempFolder.c_str());
    // Must happen between the two pairs of calls: the child takes its environment from this
    // process at creation, and the test's own values are put back straight afterwards.
    auto child = std::make_unique<ChildProcess>(commandLine, workDir);
    ::SetEnvironmentVariableW(L"TMP", oldTmp.c_str());
    ::SetEnvironmentVariableW(L"TEMP", oldTemp.c_str());
    return child;
}

// Gives an empty string when the process has ended or can't be opened, which never equals a real
// program path in the comparisons below.
std::wstring ImagePath(DWORD pid)
{
    UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process)
        return std::wstring();
    wchar_t path[1024] = {};
    // In: the buffer size in characters. Out: the length of the path without its null.
    DWORD size = 1024;
    BOOL ok = ::QueryFullProcessImageNameW(process.get(), 0, path, &size);
    return ok ? std::wstring(path, size) : std::wstring();
}

bool EqualNoCase(const std::wstring& a, const std::wstring& b) { return ::lstrcmpiW(a.c_str(), b.c_str()) == 0; }

// The visible window of a class whose process runs the given program file.
HWND FindWindowOfProgram(const wchar_t* className, const std::wstring& program)
{
    // Passing the previous window as the second argument continues the search among top-level
    // windows after it.
    for (HWND hwnd = ::FindWindowExW(nullptr, nullptr, className, nullptr); hwnd;
         hwnd = ::FindWindowExW(nullptr, hwnd, className, nullptr)) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(hwnd, &pid);
        // The install folder's program and its temporary copy share one window class, so only the
        // image path tells whose window this is.
        if (::IsWindowVisible(hwnd) && EqualNoCase(ImagePath(pid), program))
            return hwnd;
    }
    return nullptr;
}

// The command line another process was started with, read from its process parameters.
std::wstring CommandLineOf(HANDLE process)
{
    using QueryFn = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    // Looked up at run time in ntdll, which is loaded in every process; a failed lookup ends in an
    // empty result.
    auto query = reinterpret_cast<QueryFn>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    // Follows a chain through the other process: the query gives the address of its PEB, the PEB
    // points to the process parameters, and those point to the text. These addresses mean
    // something only in that process, hence ReadProcessMemory at each step. The handle needs query
    // and VM-read rights, and the structures have this program's layout, so both must have the
    // same bitness.
    PROCESS_BASIC_INFORMATION basic = {};
    if (!query || query(process, ProcessBasicInformation, &basic, sizeof(basic), nullptr) != 0)
        return std::wstring();
    PEB peb = {};
    RTL_USER_PROCESS_PARAMETERS params = {};
    if (!::ReadProcessMemory(process, basic.PebBaseAddress, &peb, sizeof(peb), nullptr) ||
        !::ReadProcessMemory(process, peb.ProcessParameters, &params, sizeof(params), nullptr))
        return std::wstring();
    // Length counts bytes without a null: 82 bytes make the 41 characters of
    // "brontavi_tmp_uninstall.exe --do_uninstall".
    std::wstring text(params.CommandLine.Length / sizeof(wchar_t), L'\0');
    if (!text.empty() &&
        !::ReadProcessMemory(process, params.CommandLine.Buffer, &text[0], params.CommandLine.Length, nullptr))
        return std::wstring();
    return text;
}

// Sends client coordinates, x in the low word and y in the high word: {228, 274} becomes
// 0x011200E4. The messages are only queued, so the pause gives the program time to act before the
// next click, for instance to change pages.
void PostClick(HWND hwnd, POINT at)
{
    LPARAM point = MAKELPARAM(at.x, at.y);
    ::PostMessageW(hwnd, WM_MOUSEMOVE, 0, point);
    ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, point);
    ::PostMessageW(hwnd, WM_LBUTTONUP, 0, point);
    ::Sleep(150);
}

// PendingFileRenameOperations as (source, target) pairs; a delete has an empty target.
using RenamePairs = std::vector<std::pair<std::wstring, std::wstring>>;
const wchar_t kSessionManager[] = L"System\\CurrentControlSet\\Control\\Session Manager";

// A delete is stored as its source followed by an empty string, so an empty string does not always
// end the list. Reading strictly in pairs keeps the two apart: "a", "", "b", "c" is a delete of a
// and a rename of b to c.
RenamePairs ReadPendingRenames(HKEY key)
{
    // Asks only for the size. It stays 0 if the value doesn't exist, and the zeroed buffer then
    // gives no pairs.
    DWORD size = 0;
    ::RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr, nullptr, &size);
    // Two extra nulls keep the loop inside the buffer even if the stored data lacks its
    // terminators.
    std::vector<wchar_t> data(size / sizeof(wchar_t) + 2, L'\0');
    ::RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()),
                       &size);
    RenamePairs pairs;
    // Only an empty source ends the list.
    for (const wchar_t* p = data.data(); *p;) {
        std::wstring source = p;
        p += source.size() + 1;
        std::wstring target = p;
        p += target.size() + 1;
        pairs.emplace_back(source, target);
    }
    return pairs;
}

bool Mentions(const std::wstring& path, const std::wstring& folder)
{
    std::wstring lowerPath = path, lowerFolder = folder;
    ::CharLowerW(&lowerPath[0]);
    ::CharLowerW(&lowerFolder[0]);
    return lowerPath.find(lowerFolder) != std::wstring::npos;
}

// Entries of PendingFileRenameOperations that delete a file in folder, in their order.
std::vector<std::wstring> PendingDeletesIn(const std::wstring& folder)
{
    std::vector<std::wstring> out;
    UniqueHKey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return out;
    // Keeps the registry's order, which the first test compares, and returns bare file names.
    // Entries with a target are renames and are skipped.
    for (const auto& [source, target] : ReadPendingRenames(key.get())) {
        if (target.empty() && Mentions(source, folder))
            out.push_back(source.substr(FindLastPathSeparator(source) + 1));
    }
    return out;
}

// Takes this test's entries out again, so a later reboot of the prefix finds none.
void ForgetPendingDeletesIn(const std::wstring& folder)
{
    UniqueHKey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ | KEY_WRITE, key.put()) != ERROR_SUCCESS)
        return;
    // Rebuilds the whole value from the pairs that don't mention the folder, renames included, so
    // entries of other programs survive in their order.
    std::wstring kept;
    for (const auto& [source, target] : ReadPendingRenames(key.get())) {
        // The nulls are added as single characters, so they count in size() and reach the
        // registry.
        if (!Mentions(source, folder))
            kept += source + L'\0' + target + L'\0';
    }
    // The final null closes the list.
    kept += L'\0';
    ::RegSetValueExW(key.get(), L"PendingFileRenameOperations", 0, REG_MULTI_SZ,
                     reinterpret_cast<const BYTE*>(kept.data()), static_cast<DWORD>(kept.size() * sizeof(wchar_t)));
}

// Only hwnd tells whether a box was found: the search writes pid for each dialog it looks at, even
// those it then rejects.
struct BoxSeen {
    HWND hwnd = nullptr;
    DWORD pid = 0;
    std::wstring caption, text;
};

// A message box of a process running program; the box is left open.
BoxSeen WaitForBoxOf(const std::wstring& program, DWORD timeoutMs)
{
    BoxSeen seen;
    WaitUntil([&] {
        for (HWND hwnd = ::FindWindowExW(nullptr, nullptr, L"#32770", nullptr); hwnd;
             hwnd = ::FindWindowExW(nullptr, hwnd, L"#32770", nullptr)) {
            ::GetWindowThreadProcessId(hwnd, &seen.pid);
            // Skips dialogs still being filled in and those of other programs.
            if (!::IsWindowVisible(hwnd) || !EqualNoCase(ImagePath(seen.pid), program))
                continue;
            SeenBox box = ReadMessageBox(hwnd);
            seen.caption = box.caption;
            seen.text = box.text;
            seen.hwnd = hwnd;
            return true;
        }
        return false;
    }, timeoutMs);
    return seen;
}

// Same contract as ChildProcess::Wait, for processes the tests didn't start themselves, such as
// the copy. STILL_ACTIVE means it did not end in time.
DWORD WaitForExit(HANDLE process, DWORD timeoutMs)
{
    if (::WaitForSingleObject(process, timeoutMs) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(process, &code);
    return code;
}

// A test places the program in install and starts it. That first process is expected to end once
// its copy in temp is running, so the copy is no child of the test: it is found by its window or
// message box, opened by process id, and ended through EndProcess.
class DelvaneProgram : public ::testing::Test {
protected:
    DelvaneProgram() : scratch(L"e2e")
    {
        install = scratch / L"install";
        temp = scratch / L"temp";
        ::CreateDirectoryW(install.c_str(), nullptr);
        ::CreateDirectoryW(temp.c_str(), nullptr);
        copy = temp + L"\\" + kCopyName;
    }
    // Runs before scratch is destroyed, so the registry entries go first and the folders after
    // them.
    ~DelvaneProgram() override { ForgetPendingDeletesIn(temp); }

    // The uninstaller under the given name, with or without config.db and Dovex.dll.
    std::wstring PlaceUninstaller(const wchar_t* name, const std::string& configJson, bool withLibrary = true)
    {
        std::wstring exe = install + L"\\" + name;
        CopyFileTo(BuildDir() + L"\\bin\\Delvane.exe", exe);
        // An empty string leaves config.db out, which the missing-config test relies on.
        if (!configJson.empty())
            WriteConfigDb(install + L"\\config.db", configJson);
        if (withLibrary)
            CopyFileTo(BuildDir() + L"\\bin\\Dovex.dll", install + L"\\Dovex.dll");
        return exe;
    }
    std::unique_ptr<ChildProcess> Start(const std::wstring& exe, const std::wstring& args = L"")
    {
        // The path is quoted because names may hold spaces, as "Other Name.exe" does. The working
        // folder is scratch, not install: a folder that is some process's current directory can't
        // be removed.
        return StartWithTemp(L"\"" + exe + L"\"" + (args.empty() ? L"" : L" " + args), temp, scratch.path());
    }
    HWND WaitForWizard(const std::wstring& program, DWORD timeoutMs = 15000)
    {
        HWND hwnd = nullptr;
        // The predicate stores what it finds in hwnd, so a timeout returns null.
        WaitUntil([&] { return (hwnd = FindWindowOfProgram(L"delvane_Wnd", program)) != nullptr; }, timeoutMs);
        return hwnd;
    }
    static UniqueHandle OpenForWait(HWND hwnd)
    {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(hwnd, &pid);
        // SYNCHRONIZE serves the waits, query and VM read serve CommandLineOf, and terminate
        // serves EndProcess.
        return UniqueHandle(
            ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_TERMINATE, FALSE, pid));
    }
    static void EndProcess(UniqueHandle& process)
    {
        // Kills the process only if it is still running, so one that failed to close doesn't
        // outlive the test.
        if (process && ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT)
            ::TerminateProcess(process.get(), 1);
        process.reset();
    }
    // Closes the wizard with its close button; the program ends with code 0.
    static void CloseWizard(HWND wizard, UniqueHandle& process)
    {
        PostClick(wizard, kCloseButton);
        EXPECT_EQ(WaitForExit(process.get(), 10000), 0u);
        EndProcess(process);
    }

    ScratchDir scratch;
    std::wstring install, temp, copy;
};

// Values are inserted without JSON escaping, so they must not contain quotes or backslashes.
std::string ConfigJson(const std::wstring& mainProcess, const std::wstring& productName, const std::wstring& sign)
{
    return "{\"product_param\":{\"main_process\":\"" + WideToUtf8(mainProcess) + "\",\"product_name\":\"" +
           WideToUtf8(productName) + "\",\"company_name\":\"Brontavi\",\"product_sign\":\"" + WideToUtf8(sign) +
           "\",\"company_sign\":\"brontavi\"}}";
}

}  // namespace

// Follows one full run: the relocation, the choice of reasons, the removal of files, registry
// entry and shortcuts, and the finish page.
TEST_F(DelvaneProgram, UninstallsTheProductAsAUserDoes)
{
    std::wstring sign = UniqueName(L"e2esign"), name = UniqueName(L"E2E"), mainProcess = UniqueName(L"e2emain") + L".exe";
    std::wstring exe = PlaceUninstaller(L"uninst.exe", ConfigJson(mainProcess, name, sign));
    MakeTree(install, {L"产品.dll", L"res\\", L"res\\skin.zip", L"res\\lang\\", L"res\\lang\\zh.txt", L"logs\\"});
    CopyFileTo(BuildDir() + L"\\tests\\product_sleeper.exe", install + L"\\" + mainProcess);
    // Runs from the install folder under the name given as main_process. Its image file can't be
    // deleted while it runs, so the folder can only go once it has been stopped.
    ChildProcess product(L"\"" + install + L"\\" + mainProcess + L"\" " + install + L"\\res\\skin.zip");
    ASSERT_TRUE(product.started());
    // Uses the same sign as product_sign in the configuration.
    UninstallEntry entry(sign);
    entry.SetString(L"InstallLocation", install);
    std::vector<std::wstring> shortcuts = {FolderOf(CSIDL_DESKTOPDIRECTORY) + L"\\" + name + L".lnk",
                                           FolderOf(CSIDL_PROGRAMS) + L"\\" + name + L".lnk",
                                           FolderOf(CSIDL_DESKTOPDIRECTORY) + L"\\" + name + L"官网.lnk"};
    for (const std::wstring& s : shortcuts)
        WriteFileBytes(s, "lnk");

    auto first = Start(exe);
    ASSERT_TRUE(first->started());
    // The first process must end by itself with code 0, and without having shown a wizard of its
    // own.
    EXPECT_EQ(first->Wait(15000), 0u);
    EXPECT_EQ(FindWindowOfProgram(L"delvane_Wnd", exe), nullptr);
    for (const wchar_t* file : {kCopyName, L"config.db", L"Dovex.dll"})
        EXPECT_TRUE(FileExists(temp + L"\\" + file)) << WideToUtf8(file);
    // The comparison covers the order as well: the copy, then the library, then the configuration.
    EXPECT_EQ(PendingDeletesIn(temp), (std::vector<std::wstring>{kCopyName, L"Dovex.dll", L"config.db"}));

    HWND wizard = WaitForWizard(copy);
    ASSERT_NE(wizard, nullptr);
    UniqueHandle process = OpenForWait(wizard);
    // The program name is expected bare, without its folder.
    EXPECT_EQ(CommandLineOf(process.get()), L"brontavi_tmp_uninstall.exe --do_uninstall");

    PostClick(wizard, kUninstallButton);
    PostClick(wizard, kReason[2]);
    PostClick(wizard, kReason[5]);
    PostClick(wizard, kStartButton);
    EXPECT_EQ(product.Wait(10000), 0u);  // stopped by the uninstaller
    // The removal runs on while the test continues, so each result is polled for.
    EXPECT_TRUE(WaitUntil([&] { return !FileExists(install); }, 15000));
    EXPECT_TRUE(WaitUntil([&] { return !entry.Exists(); }, 5000));
    // The loop below checks all three shortcuts without waiting, so it depends on this one being
    // the last to go.
    EXPECT_TRUE(WaitUntil([&] { return !FileExists(shortcuts[2]); }, 5000));
    for (const std::wstring& s : shortcuts)
        EXPECT_FALSE(FileExists(s)) << WideToUtf8(s);
    // Compared byte for byte, so the line must end in a bare line feed.
    EXPECT_EQ(ReadFileBytes(temp + L"\\Dovex.log"), "1 18\n");

    // Only the finish page has a button at this place.
    DWORD code = STILL_ACTIVE;
    // The finish page may appear only after the files are gone, so the click is repeated: 20
    // rounds of 150 ms pause and 250 ms wait give it about 8 seconds.
    for (int i = 0; i < 20 && code == STILL_ACTIVE; ++i) {
        PostClick(wizard, kFinishButton);
        code = WaitForExit(process.get(), 250);
    }
    EXPECT_EQ(code, 0u);
    EndProcess(process);
    // Takes away what a failed run left on the desktop and in the menu; for files already gone
    // this does nothing.
    for (const std::wstring& s : shortcuts)
        ::DeleteFileW(s.c_str());
}

TEST_F(DelvaneProgram, CloseDuringTheRunEndsAtOnce)
{
    std::wstring sign = UniqueName(L"e2esign"), name = UniqueName(L"E2E");
    std::wstring exe = PlaceUninstaller(L"Delvane.exe", ConfigJson(L"brt_e2e_none.exe", name, sign));
    std::vector<std::wstring> tree;
    // 20 folders of 50 files make 1020 entries with the folders, so that walking the tree takes
    // some time.
    for (int d = 0; d < 20; ++d) {
        std::wstring folder = L"d" + std::to_wstring(d) + L"\\";
        tree.push_back(folder);
        for (int f = 0; f < 50; ++f)
            tree.push_back(folder + L"f" + std::to_wstring(f));
    }
    MakeTree(install, tree);
    UninstallEntry entry(sign);
    entry.SetString(L"InstallLocation", install);
    std::wstring shortcut = FolderOf(CSIDL_DESKTOPDIRECTORY) + L"\\" + name + L".lnk";
    WriteFileBytes(shortcut, "lnk");

    // The temporary child object lives until the end of this statement. By then the process has
    // normally ended; after a timeout its destructor would kill it.
    ASSERT_EQ(Start(exe)->Wait(15000), 0u);
    HWND wizard = WaitForWizard(copy);
    ASSERT_NE(wizard, nullptr);
    UniqueHandle process = OpenForWait(wizard);
    PostClick(wizard, kUninstallButton);
    PostClick(wizard, kStartButton);
    // Posted about 150 ms after the start click, the pause inside PostClick.
    PostClick(wizard, kCloseButton);
    // Nothing waits for the uninstall thread, which is still in its pause or its walks.
    EXPECT_EQ(WaitForExit(process.get(), 3000), 0u);
    EndProcess(process);
    // Folder, registry entry and shortcut must all still be there: the process ended before its
    // uninstall thread had reached them.
    EXPECT_TRUE(FileExists(install));
    EXPECT_TRUE(entry.Exists());
    EXPECT_TRUE(FileExists(shortcut));
    ::DeleteFileW(shortcut.c_str());
}

TEST_F(DelvaneProgram, SwitchAnywhereOpensTheWizardInPlace)
{
    std::wstring exe = PlaceUninstaller(L"Delvane.exe", ConfigJson(L"x.exe", L"X", UniqueName(L"absent")));
    // The text counts wherever it stands in the command line, with or without dashes and inside
    // other words.
    for (const wchar_t* args : {L"--do_uninstall", L"xdo_uninstallx", L"a b/do_uninstall/c"}) {
        SCOPED_TRACE(WideToUtf8(args));
        auto child = Start(exe, args);
        HWND wizard = WaitForWizard(exe);
        ASSERT_NE(wizard, nullptr);
        // With no copy in temp, the wizard belongs to the started process itself, so its exit code
        // can be read from child.
        EXPECT_FALSE(FileExists(copy));
        PostClick(wizard, kCloseButton);
        EXPECT_EQ(child->Wait(10000), 0u);
    }
    // Inside the program's own path counts as well.
    std::wstring inPath = install + L"\\do_uninstall.exe";
    // Started without arguments, this program has the text in its command line only through its
    // file name.
    CopyFileTo(exe, inPath);
    auto child = Start(inPath);
    HWND wizard = WaitForWizard(inPath);
    ASSERT_NE(wizard, nullptr);
    EXPECT_FALSE(FileExists(copy));
    // Esc closes it the kit's way, with the same exit code.
    ::PostMessageW(wizard, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(child->Wait(10000), 0u);
}

// The match is case-sensitive, so the program relocates as if it had been given no switch. The
// name with a space also shows that the copy's name doesn't depend on the original's.
TEST_F(DelvaneProgram, SwitchInCapitalsIsNotRecognised)
{
    std::wstring exe = PlaceUninstaller(L"Other Name.exe", ConfigJson(L"x.exe", L"X", UniqueName(L"absent")));
    auto first = Start(exe, L"--DO_UNINSTALL");
    EXPECT_EQ(first->Wait(15000), 0u);
    EXPECT_TRUE(FileExists(copy));
    HWND wizard = WaitForWizard(copy);
    ASSERT_NE(wizard, nullptr);
    UniqueHandle process = OpenForWait(wizard);
    CloseWizard(wizard, process);
}

// The copy's own name contains "uninstall" but not "do_uninstall", so starting it without
// arguments leads to another relocation and not to the wizard.
TEST_F(DelvaneProgram, RestartFromTheTemporaryFolderWithoutTheSwitch)
{
    std::wstring exe = PlaceUninstaller(L"Delvane.exe", ConfigJson(L"x.exe", L"X", UniqueName(L"absent")));
    ASSERT_EQ(Start(exe)->Wait(15000), 0u);
    HWND wizard = WaitForWizard(copy);
    ASSERT_NE(wizard, nullptr);
    UniqueHandle process = OpenForWait(wizard);
    CloseWizard(wizard, process);

    // The copy started by hand copies onto itself (failing quietly) and restarts again.
    auto again = Start(copy);
    EXPECT_EQ(again->Wait(15000), 0u);
    // The first wizard was closed above and the process in again has ended, so this window belongs
    // to the newly restarted one.
    wizard = WaitForWizard(copy);
    ASSERT_NE(wizard, nullptr);
    process = OpenForWait(wizard);
    EXPECT_EQ(CommandLineOf(process.get()), L"brontavi_tmp_uninstall.exe --do_uninstall");
    CloseWizard(wizard, process);
}

// The first process still relocates and returns 0; it is the copy that reports the missing
// configuration.
TEST_F(DelvaneProgram, MissingConfigShowsItsBoxAndEndsWithZero)
{
    std::wstring exe = PlaceUninstaller(L"Delvane.exe", "");
    ASSERT_EQ(Start(exe)->Wait(15000), 0u);
    BoxSeen box = WaitForBoxOf(copy, 15000);
    ASSERT_NE(box.hwnd, nullptr);
    // Opened while the box is still up, so the exit code can be read after OK is pressed. VM read
    // is left out because the command line isn't examined here.
    UniqueHandle process(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, box.pid));
    EXPECT_EQ(box.text, L"解析配置失败");
    EXPECT_EQ(box.caption, L"错误");
    // The wizard never shows.
    EXPECT_EQ(FindWindowOfProgram(L"delvane_Wnd", copy), nullptr);
    ::PostMessageW(box.hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(WaitForExit(process.get(), 10000), 0u);
    EndProcess(process);
}

TEST_F(DelvaneProgram, UnknownTemporaryFolderMeansNoRelocation)
{
    std::wstring exe = PlaceUninstaller(L"Delvane.exe", ConfigJson(L"x.exe", L"X", UniqueName(L"absent")));
    // A temporary folder that does not exist has no long name: the program gets none.
    temp = scratch / L"no such folder";
    // Start() and the fixture's destructor use the changed temp too, so copy has to be rebuilt to
    // match.
    copy = temp + L"\\" + kCopyName;
    // With an empty folder name, "\" plus a file name means the root of the current drive. Start()
    // makes scratch the working folder, so that is scratch's drive, for example C:\.
    wchar_t drive[4] = {scratch.path()[0], L':', L'\\', 0};
    std::vector<std::wstring> atRoot;
    for (const wchar_t* file : {kCopyName, L"config.db", L"Dovex.dll"})
        atRoot.push_back(std::wstring(drive) + file);
    // Files already there would make the check after the run meaningless, so the test stops.
    for (const std::wstring& path : atRoot)
        ASSERT_FALSE(FileExists(path));

    EXPECT_EQ(Start(exe)->Wait(15000), 0u);
    ::Sleep(1000);
    // The second of sleep before this gives a wrongly started copy time to write its files and
    // open its window.
    for (const std::wstring& path : atRoot)
        EXPECT_FALSE(FileExists(path)) << WideToUtf8(path);
    // No copy started anywhere else either.
    for (HWND hwnd = ::FindWindowExW(nullptr, nullptr, L"delvane_Wnd", nullptr); hwnd;
         hwnd = ::FindWindowExW(nullptr, hwnd, L"delvane_Wnd", nullptr)) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(hwnd, &pid);
        std::wstring image = ImagePath(pid);
        // Matches the name in any folder and also hidden windows, since the place of a stray copy
        // isn't known. One that is found is asked to close so it doesn't disturb later tests.
        if (image.find(kCopyName) != std::wstring::npos) {
            ADD_FAILURE() << "a copy started from " << WideToUtf8(image);
            ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
        }
    }
}
