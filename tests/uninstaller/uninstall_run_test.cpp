// The uninstall run against real registry entries, processes, folders and shortcuts.
#include "common/text_convert.h"
#include "tests/support/test_support.h"
#include "tests/uninstaller/uninstall_fixtures.h"
#include "uninstaller/install_location.h"
#include "uninstaller/uninstall_run.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <memory>

using namespace testing_support;
using namespace uninstall_fixtures;

namespace {

// The create flag makes a folder the test profile lacks, so the shortcut files can be written
// there. If the call fails, the zeroed buffer gives an empty string.
std::wstring FolderOf(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, 0, path);
    return path;
}

// The three shortcuts of a product name, and the same names in the all-users folders.
struct Shortcuts {
    // Writes small placeholder files, since a run only has to delete them by path. The same three
    // names in the all-users folders show whether a run goes beyond the current user.
    explicit Shortcuts(const std::wstring& name)
    {
        std::wstring desktop = FolderOf(CSIDL_DESKTOPDIRECTORY);
        own = {desktop + L"\\" + name + L".lnk", FolderOf(CSIDL_PROGRAMS) + L"\\" + name + L".lnk",
               desktop + L"\\" + name + L"官网.lnk"};
        std::wstring common = FolderOf(CSIDL_COMMON_DESKTOPDIRECTORY);
        allUsers = {common + L"\\" + name + L".lnk", FolderOf(CSIDL_COMMON_PROGRAMS) + L"\\" + name + L".lnk",
                    common + L"\\" + name + L"官网.lnk"};
        for (const auto* list : {&own, &allUsers})
            for (const std::wstring& path : *list)
                WriteFileBytes(path, "lnk");
    }
    // Also covers the shortcuts a run already deleted; for those the call just fails.
    ~Shortcuts()
    {
        for (const auto* list : {&own, &allUsers})
            for (const std::wstring& path : *list)
                ::DeleteFileW(path.c_str());
    }
    int OwnLeft() const
    {
        int n = 0;
        for (const std::wstring& path : own)
            n += FileExists(path) ? 1 : 0;
        return n;
    }
    bool AllUsersKept() const
    {
        for (const std::wstring& path : allUsers)
            if (!FileExists(path))
                return false;
        return true;
    }
    std::vector<std::wstring> own, allUsers;
};

// A running product program of a name unique to the test.
class RunningProduct {
public:
    // The program is copied beside the install folder, not into it, so the running file cannot
    // itself block the delete. heldFile goes in without quotes, because the sleeper opens its
    // whole argument text as one path and quotes would become part of the name.
    RunningProduct(const ScratchDir& scratch, const std::wstring& exeName, const std::wstring& heldFile = L"")
    {
        std::wstring exe = scratch / exeName;
        CopyFileTo(BuildDir() + L"\\tests\\product_sleeper.exe", exe);
        m_process = std::make_unique<ChildProcess>(L"\"" + exe + L"\" " + heldFile);
    }
    bool Running() const { return m_process->Running(); }

private:
    std::unique_ptr<ChildProcess> m_process;
};

// Seven entries, of which five are files. The tests below rely on both numbers: 7 for an untouched
// folder and 5 for the reports of a full walk.
const std::vector<std::wstring> kInstallTree = {L"product.exe", L"Dovex.dll", L"data\\", L"data\\a.dat",
                                                L"data\\b.dat", L"data\\deep\\", L"data\\deep\\c.dat"};

// One product installed in a scratch folder: files, registry entry, shortcuts, process.
struct InstalledProduct {
    // Members are initialised in the order of their declaration, so sign and name must stay above
    // entry and shortcuts, which are made from them. The process object is declared last and is
    // therefore destroyed first, the scratch folder last. InstallLocation is left unset for each
    // test to choose.
    explicit InstalledProduct(const wchar_t* tag)
        : scratch(tag), sign(UniqueName(L"sign")), name(UniqueName(L"Prod")), entry(sign), shortcuts(name)
    {
        folder = scratch / L"app";
        ::CreateDirectoryW(folder.c_str(), nullptr);
        MakeTree(folder, kInstallTree);
        mainProcess = UniqueName(L"main") + L".exe";
        product = std::make_unique<RunningProduct>(scratch, mainProcess);
    }
    UninstallSettings Settings() const { return {sign, mainProcess, name}; }

    ScratchDir scratch;
    std::wstring sign, name, mainProcess, folder;
    UninstallEntry entry;
    Shortcuts shortcuts;
    std::unique_ptr<RunningProduct> product;
};

}  // namespace

TEST(InstallLocation, RefusesEmptyRelativeAndRoots)
{
    // What counts is where the path ends once its steps are resolved: C:\app\.. comes back to the
    // root and is refused, C:\a\..\b still ends in a folder and is accepted. A server and share
    // together are a root too. Names of only dots and spaces are refused, because Windows drops
    // those at the end of a name and C:\... would mean the root.
    struct Case {
        const wchar_t* location;
        bool removable;
    } cases[] = {
        {L"", false},
        {L"app", false},
        {L"\\app", false},
        {L"/app", false},
        {L"C:app", false},
        {L"C:", false},
        {L"C:\\", false},
        {L"C:/", false},
        {L"C:\\\\", false},
        {L"C:\\.", false},
        {L"C:\\app\\..", false},
        {L"C:\\app\\..\\", false},
        {L"C:\\app/../..\\x\\..", false},
        {L"C:\\...", false},
        {L"C:\\ .", false},
        {L"\\\\server", false},
        {L"\\\\server\\share", false},
        {L"\\\\server\\share\\", false},
        {L"\\\\server/share/sub/..", false},
        {L"\\\\server\\..\\x", false},
        {L"\\\\?\\C:\\", false},
        {L"\\\\?\\UNC\\server\\share", false},
        {L"\\\\?\\unc\\server\\share", false},
        {L"//server/share/app", false},
        {L"C:\\app", true},
        {L"c:/Program Files/app/", true},
        {L"C:\\a\\..\\b", true},
        {L"C:\\.\\app\\.", true},
        {L"D:\\产品", true},
        {L"\\\\server\\share\\app", true},
        {L"\\\\?\\C:\\app", true},
        {L"\\\\?\\UNC\\server\\share\\app", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRemovableInstallLocation(c.location), c.removable) << WideToUtf8(c.location);
}

TEST(UninstallRun, EndsEarlyWithoutTouchingAnything)
{
    // The drive root is tried on a letter mapped to a scratch folder, so a fault in the
    // check could only empty that folder.
    ScratchDir driveScratch(L"drv");
    MakeTree(driveScratch.path(), {L"root-file.txt", L"sub\\", L"sub\\x.txt"});
    MappedDrive drive(driveScratch.path());
    // Stops the test here, as the root path below would otherwise be built from letter 0.
    ASSERT_NE(drive.letter(), 0) << "no free drive letter could be mapped";
    std::wstring root = std::wstring(1, drive.letter()) + L":\\";
    // Put back after every run: the current folder of a process cannot be removed, so the
    // product's scratch folder would otherwise stay behind.
    wchar_t startFolder[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, startFolder);

    // Each row spoils one thing and must end the run before its first change. The empty sign
    // matters most, as its key path would name the Uninstall key itself with the entries of all
    // programs. "@folder" stands for the product's own folder, which is known only once the case
    // is running.
    struct Case {
        const char* what;
        bool createEntry;
        bool clearSign;
        bool setLocation;
        std::wstring location;
    } cases[] = {
        {"no entry", false, false, false, L""},
        {"empty sign", true, true, true, L"@folder"},
        {"no InstallLocation", true, false, false, L""},
        {"empty location", true, false, true, L""},
        {"relative name", true, false, true, L"app"},
        {"single backslash", true, false, true, L"\\app"},
        {"drive root", true, false, true, root},
        {"drive root by dots", true, false, true, root + L"sub\\.."},
        {"drive root, forward slash", true, false, true, root.substr(0, 2) + L"/."},
        {"share root", true, false, true, L"\\\\localhost\\share"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstalledProduct installed(L"early");
        // The fixture has always created the entry, so this case takes it away again.
        if (!c.createEntry)
            ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, UninstallKeyPath(installed.sign).c_str());
        if (c.setLocation)
            installed.entry.SetString(L"InstallLocation", c.location == L"@folder" ? installed.folder : c.location);
        UninstallSettings settings = installed.Settings();
        if (c.clearSign)
            settings.productSign.clear();

        // A relative location would then name this product's own folder.
        ::SetCurrentDirectoryW(installed.scratch.path().c_str());
        RecordingReports reports;
        RunUninstall(settings, reports);
        ::SetCurrentDirectoryW(startFolder);
        EXPECT_TRUE(reports.progress().empty());
        EXPECT_EQ(reports.doneCount(), 0);
        // The process is still alive, so the location is checked before any program is stopped,
        // not merely before files are deleted.
        EXPECT_TRUE(installed.product->Running());
        EXPECT_EQ(ListTree(installed.folder).size(), 7u);
        EXPECT_EQ(installed.entry.Exists(), c.createEntry);
        EXPECT_EQ(installed.shortcuts.OwnLeft(), 3);
        EXPECT_EQ(ListTree(driveScratch.path()),
                  (std::vector<std::wstring>{L"root-file.txt", L"sub\\", L"sub\\x.txt"}));
    }
}

TEST(UninstallRun, SignTooLongForTheSubkeyEndsLikeAMissingEntry)
{
    // 207 characters still fit the 260-character subkey; 208 do not.
    for (size_t length : {207u, 208u}) {
        SCOPED_TRACE(length);
        InstalledProduct installed(L"sign");
        // Pads the unique sign with x to the exact length. The sign must be shorter than that
        // length, or the unsigned subtraction would wrap round.
        UninstallEntry longEntry(installed.sign + std::wstring(length - installed.sign.size(), L'x'));
        ASSERT_TRUE(longEntry.Exists());
        longEntry.SetString(L"InstallLocation", installed.folder);
        UninstallSettings settings = installed.Settings();
        settings.productSign = longEntry.name();

        RecordingReports reports;
        RunUninstall(settings, reports);
        // The entry of 208 characters does exist, yet the run must end as if it did not, leaving
        // folder and entry in place.
        bool fits = length == 207;
        EXPECT_EQ(reports.doneCount(), fits ? 1 : 0);
        EXPECT_EQ(FileExists(installed.folder), !fits);
        EXPECT_EQ(longEntry.Exists(), !fits);
    }
}

TEST(UninstallRun, FullRuns)
{
    // Folder and entry are judged separately, since neither failure stops the run: a file in use
    // keeps the folder while the entry still goes, and a subkey keeps the entry while the folder
    // still goes. Every row reports that the run is done.
    struct Case {
        const char* what;
        const wchar_t* locationSuffix;  // appended to the install folder's path
        bool missingFolder;
        bool subkey;
        bool holdFile;
        bool foreignName;  // the folder's name has a character code page 936 lacks
        bool folderGone;
        bool entryGone;
    } cases[] = {
        {"plain", L"", false, false, false, false, true, true},
        {"trailing backslash", L"\\", false, false, false, false, true, true},
        {"dot steps", L"\\data\\..", false, false, false, false, true, true},
        {"folder no longer there", L"", true, false, false, false, true, true},
        {"entry with a subkey", L"", false, true, false, false, true, false},
        {"file still in use", L"", false, false, true, false, false, true},
        {"name outside the code page", L"", false, false, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstalledProduct installed(L"full");
        if (c.missingFolder)
            RemoveTree(installed.folder);
        if (c.foreignName) {
            // The renamed folder cannot be written in the code page, so the converted path names
            // nothing and the walk finds no files. The run still goes on to the entry.
            std::wstring foreign = installed.scratch / L"app\x0E01";
            ASSERT_TRUE(::MoveFileW(installed.folder.c_str(), foreign.c_str()));
            installed.folder = foreign;
        }
        installed.entry.SetString(L"InstallLocation", installed.folder + c.locationSuffix);
        installed.entry.SetString(L"DisplayName", installed.name);
        if (c.subkey)
            installed.entry.AddSubkey(L"Extra");
        // Another program (not the product) keeps one file busy through the run.
        std::unique_ptr<RunningProduct> holder;
        if (c.holdFile) {
            // Its name is in no setting, so the run does not stop it and a.dat stays locked. Being
            // declared after installed, it is destroyed first, before the scratch folder is
            // cleaned up.
            holder = std::make_unique<RunningProduct>(installed.scratch, UniqueName(L"holder") + L".exe",
                                                      installed.folder + L"\\data\\a.dat");
            ASSERT_TRUE(WaitUntil([&] { return !::DeleteFileW((installed.folder + L"\\nothing").c_str()) &&
                                               holder->Running(); }, 5000));
            ::Sleep(300);
        }

        RecordingReports reports;
        RunUninstall(installed.Settings(), reports);
        EXPECT_FALSE(installed.product->Running());
        EXPECT_EQ(reports.doneCount(), 1);
        bool walked = !c.missingFolder && !c.foreignName;
        // The busy file is included, because a report is sent before each delete, whether or not
        // that delete works.
        EXPECT_EQ(reports.progress().size(), walked ? 5u : 0u);
        if (walked) {
            EXPECT_EQ(reports.progress().back().percent, 100);
        }
        EXPECT_EQ(!FileExists(installed.folder), c.folderGone);
        if (c.holdFile) {
            // Only the locked file and the folder holding it stay; data\deep and its file were
            // still removed.
            EXPECT_EQ(ListTree(installed.folder), (std::vector<std::wstring>{L"data\\", L"data\\a.dat"}));
        }
        if (c.foreignName) {
            EXPECT_EQ(ListTree(installed.folder).size(), kInstallTree.size());
        }
        EXPECT_EQ(!installed.entry.Exists(), c.entryGone);
        // Shortcuts go only when the entry could be deleted. With a subkey in the way the entry
        // stays, and so do all three shortcuts.
        EXPECT_EQ(installed.shortcuts.OwnLeft(), c.entryGone ? 0 : 3);
        EXPECT_TRUE(installed.shortcuts.AllUsersKept());
    }
}

TEST(UninstallRun, StopsQuorlanToo)
{
    InstalledProduct installed(L"quor");
    installed.entry.SetString(L"InstallLocation", installed.folder);
    // The settings do not mention this name: the run has to stop Quorlan.exe on its own, besides
    // the main process.
    RunningProduct helper(installed.scratch, L"Quorlan.exe");
    // Without this check, a helper that never started would pass for one that was stopped.
    ASSERT_TRUE(helper.Running());
    RecordingReports reports;
    RunUninstall(installed.Settings(), reports);
    EXPECT_FALSE(helper.Running());
    EXPECT_EQ(reports.doneCount(), 1);
}

TEST(UninstallRun, DesktopPathIsTheUsersDesktop)
{
    // Compared with the folder of the current user, not the all-users desktop, whose shortcuts a
    // run must leave alone.
    EXPECT_EQ(GetDesktopPath(), FolderOf(CSIDL_DESKTOPDIRECTORY));
}
