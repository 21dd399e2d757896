// The two walks over an install folder: counts, report order and percentages, what stays.
#include "common/text_convert.h"
#include "platform/unique_handle.h"
#include "tests/support/test_support.h"
#include "tests/uninstaller/uninstall_fixtures.h"
#include "uninstaller/tree_delete.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace testing_support;
using namespace uninstall_fixtures;

namespace {

// What the two walks gave: the count of the first, the return value of the second and its reports
// in order. A result of 0 means that something could not be removed; 1 also comes back for a
// location where no search could start, so the tests check the disk as well.
struct WalkResult {
    int count;
    int result;
    std::vector<Report> reports;
};

// Counts and deletes like the uninstall thread does.
WalkResult CountAndDelete(const std::wstring& folder)
{
    RecordingReports reports;
    // Both walks take a path in the ANSI code page. A character it lacks is lost in this
    // conversion, which the tests with a Thai letter rely on.
    std::string folderA = WideToAnsi(folder);
    // Both counters are globals that outlive a walk. They must be set before the delete, which
    // works out its percentages from them; a count left from an earlier walk would make this one
    // start too high.
    g_nDeletedFiles = 0;
    g_nTotalFiles = CountFilesInTree(folderA);
    int result = DeleteTreeWithProgress(folderA, reports);
    return {g_nTotalFiles, result, reports.progress()};
}

// Keeps the order of the reports, so a test can compare the whole course of a walk at once.
std::vector<int> Percents(const std::vector<Report>& reports)
{
    std::vector<int> out;
    for (const Report& r : reports)
        out.push_back(r.percent);
    return out;
}

}  // namespace

TEST(TreeDelete, CountsReportsAndRemoves)
{
    // The percentage is files done * 100 / total, rounded down: with three files 100/3 gives 33,
    // 200/3 gives 66 and 300/3 gives 100. Folders are not counted, so a tree of empty folders
    // gives no report and is still removed.
    struct Case {
        const char* what;
        std::vector<std::wstring> tree;
        int count;
        std::vector<int> percents;
    } cases[] = {
        {"empty folder", {}, 0, {}},
        {"empty sub-folders", {L"a\\", L"a\\b\\", L"a\\b\\c\\", L"d\\"}, 0, {}},
        {"three files", {L"f1", L"f2", L"f3"}, 3, {33, 66, 100}},
        {"two files and a sub-folder of three",
         {L"x1", L"x2", L"sub\\", L"sub\\s1", L"sub\\s2", L"sub\\s3"}, 5, {20, 40, 60, 80, 100}},
        {"hidden and nested", {L"a\\", L"a\\b\\", L"a\\b\\deep.dat", L".hidden"}, 2, {50, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir scratch(L"walk");
        std::wstring root = scratch / L"app";
        ASSERT_TRUE(::CreateDirectoryW(root.c_str(), nullptr));
        MakeTree(root, c.tree);
        // Only the last row ends in this name. The two attributes are set after the file is
        // written, and the walks must still find and delete it.
        if (!c.tree.empty() && c.tree.back() == L".hidden")
            ::SetFileAttributesW((root + L"\\.hidden").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);

        WalkResult walk = CountAndDelete(root);
        EXPECT_EQ(walk.count, c.count);
        EXPECT_EQ(walk.result, 1);
        EXPECT_EQ(Percents(walk.reports), c.percents);
        EXPECT_FALSE(FileExists(root));
        // Each report names the file about to go, by its path below the folder.
        for (const Report& r : walk.reports)
            EXPECT_EQ(r.path.compare(0, root.size() + 1, root + L"\\"), 0) << r.path;
    }
}

// Files of a sub-folder must be reported at the point where the search meets that folder, not
// gathered before or after the files beside it.
TEST(TreeDelete, SubFolderFilesReportedWhereTheSearchMeetsTheFolder)
{
    ScratchDir scratch(L"walk");
    std::wstring root = scratch / L"app";
    ::CreateDirectoryW(root.c_str(), nullptr);
    MakeTree(root, {L"x1", L"x2", L"sub\\", L"sub\\s1", L"sub\\s2", L"sub\\s3"});

    // The order the file system gives, without the dot entries.
    std::vector<std::wstring> top;
    WIN32_FIND_DATAA data;
    UniqueFindHandle find(::FindFirstFileA((WideToAnsi(root) + "\\*.*").c_str(), &data));
    ASSERT_TRUE(find.valid());
    do {
        std::string name = data.cFileName;
        if (name != "." && name != "..")
            top.push_back(AnsiToWide(name));
    } while (::FindNextFileA(find.get(), &data));
    // An open search handle can keep its folder from being removed, so it is closed before the
    // walk.
    find.reset();

    // If the search gives sub, x1, x2, for example, three paths inside sub are expected first and
    // then two outside it.
    std::vector<std::wstring> expected;
    for (const std::wstring& name : top) {
        if (name == L"sub") {
            for (const wchar_t* s : {L"s1", L"s2", L"s3"})
                expected.push_back(root + L"\\sub\\" + s);
        } else {
            expected.push_back(root + L"\\" + name);
        }
    }
    WalkResult walk = CountAndDelete(root);
    std::vector<std::wstring> paths;
    for (const Report& r : walk.reports)
        paths.push_back(r.path);
    // Inside the sub-folder the order is the file system's too: compare as sets there.
    ASSERT_EQ(paths.size(), expected.size());
    // Compares position by position only whether a path lies inside the sub-folder; the sorted
    // comparison below then proves that the very same files were reported.
    for (size_t i = 0; i < paths.size(); ++i) {
        bool inSub = expected[i].find(L"\\sub\\") != std::wstring::npos;
        EXPECT_EQ(paths[i].find(L"\\sub\\") != std::wstring::npos, inSub) << i;
    }
    std::sort(paths.begin(), paths.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(paths, expected);
}

TEST(TreeDelete, FileHeldOpenStaysWithEveryFolderAboveIt)
{
    ScratchDir scratch(L"walk");
    std::wstring root = scratch / L"app";
    ::CreateDirectoryW(root.c_str(), nullptr);
    MakeTree(root, {L"a\\", L"a\\b\\", L"a\\b\\busy.dll", L"a\\loose.txt", L"c\\", L"c\\other.txt"});
    // Share mode 0 denies others delete access too, so the walk cannot remove this file while the
    // handle is open.
    HANDLE busy = ::CreateFileW((root + L"\\a\\b\\busy.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(busy, INVALID_HANDLE_VALUE);

    WalkResult walk = CountAndDelete(root);
    ::CloseHandle(busy);
    EXPECT_EQ(walk.count, 3);
    EXPECT_EQ(walk.reports.size(), 3u);  // reported before its delete, like every file
    EXPECT_EQ(walk.result, 0);
    // The folders a and a\b stay only because they are not empty. The walk carried on past the
    // failure: loose.txt beside them and the whole of c are gone.
    EXPECT_EQ(ListTree(root), (std::vector<std::wstring>{L"a\\", L"a\\b\\", L"a\\b\\busy.dll"}));
}

TEST(TreeDelete, LocationThatIsNoFolderChangesNothing)
{
    ScratchDir scratch(L"walk");
    WriteFileBytes(scratch / L"plain.txt", "keep");
    // A plain file and a missing path end alike: no entry is found, nothing is reported and the
    // result is 1. That result alone therefore does not prove that a folder was removed.
    for (const std::wstring& location : {scratch / L"plain.txt", scratch / L"missing"}) {
        WalkResult walk = CountAndDelete(location);
        EXPECT_EQ(walk.count, 0);
        EXPECT_EQ(walk.result, 1);
        EXPECT_TRUE(walk.reports.empty());
    }
    EXPECT_EQ(ReadFileBytes(scratch / L"plain.txt"), "keep");
}

TEST(TreeDelete, TrailingBackslashWalksTheSameFolder)
{
    ScratchDir scratch(L"walk");
    std::wstring root = scratch / L"app";
    ::CreateDirectoryW(root.c_str(), nullptr);
    MakeTree(root, {L"f1", L"s\\", L"s\\f2"});
    // The search pattern then holds two backslashes in a row, as in app\\*.*, which Windows reads
    // as one.
    WalkResult walk = CountAndDelete(root + L"\\");
    EXPECT_EQ(walk.count, 2);
    EXPECT_EQ(Percents(walk.reports), (std::vector<int>{50, 100}));
    EXPECT_EQ(walk.result, 1);
    EXPECT_FALSE(FileExists(root));
}

TEST(TreeDelete, LinkToOutsideFolderIsNotFollowed)
{
    ScratchDir scratch(L"walk");
    std::wstring outside = scratch / L"outside";
    ::CreateDirectoryW(outside.c_str(), nullptr);
    MakeTree(outside, {L"precious.txt", L"deep\\", L"deep\\more.txt"});
    std::wstring root = scratch / L"app";
    ::CreateDirectoryW(root.c_str(), nullptr);
    MakeTree(root, {L"own.txt"});
    ASSERT_TRUE(MakeHostSymlink(outside, root + L"\\linked"));
    // Without this attribute the walks would see an ordinary folder, and the test would say
    // nothing about links.
    ASSERT_EQ(::GetFileAttributesW((root + L"\\linked").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT,
              static_cast<DWORD>(FILE_ATTRIBUTE_REPARSE_POINT));

    WalkResult walk = CountAndDelete(root);
    // The link counts as one entry, like a file; what it names stays.
    EXPECT_EQ(walk.count, 2);
    EXPECT_EQ(Percents(walk.reports), (std::vector<int>{50, 100}));
    EXPECT_EQ(ListTree(outside), (std::vector<std::wstring>{L"deep\\", L"deep\\more.txt", L"precious.txt"}));
    EXPECT_FALSE(FileExists(root + L"\\own.txt"));
    // Wine will not remove a host link; then it stays with the folder above it.
    bool linkStayed = FileExists(root + L"\\linked");
    // The root can go only when the link in it went, so both must give the same answer on either
    // system.
    EXPECT_EQ(FileExists(root), linkStayed);
    EXPECT_EQ(walk.result, linkStayed ? 0 : 1);
    // Done while the scratch folder still exists, so its clean-up does not meet the link. The host
    // command also accepts a link that is already gone.
    RemoveHostLink(root + L"\\linked");
}

TEST(TreeDelete, FolderTooLongForItsPatternIsLeftAlone)
{
    ScratchDir scratch(L"walk");
    std::wstring root = scratch / L"app";
    ::CreateDirectoryW(root.c_str(), nullptr);
    // A chain of folders whose deepest path is 256 bytes: its parent can still test it
    // as a folder ("%s//*" fits), but its own pattern "%s\\*.*" needs 261 bytes.
    std::wstring deep = root;
    // Each round adds a backslash and step letters, at most 41 characters, and the last round must
    // land on exactly 256. From 172 the lengths are 213, 254 and 256. With 42 remaining, a step of
    // 40 would leave a single character, too few for a backslash and a name, so 39 is used and
    // leaves two.
    while (deep.size() < 256) {
        size_t remaining = 256 - deep.size();
        size_t step = remaining > 41 ? (remaining == 42 ? 39 : 40) : remaining - 1;
        deep += L"\\" + std::wstring(step, L'd');
        ASSERT_TRUE(::CreateDirectoryW(deep.c_str(), nullptr));
    }
    // The limit counts bytes of the converted path, so the length is checked after conversion and
    // not only in wide characters.
    ASSERT_EQ(WideToAnsi(deep).size(), 256u);
    ASSERT_TRUE(WriteFileBytes(L"\\\\?\\" + deep + L"\\beyond.txt", "b"));
    MakeTree(root, {L"near.txt"});

    WalkResult walk = CountAndDelete(root);
    // Its search cannot start: nothing in it is counted, reported or removed, and the
    // folders above it stay.
    EXPECT_EQ(walk.count, 1);
    EXPECT_EQ(Percents(walk.reports), (std::vector<int>{100}));
    EXPECT_TRUE(FileExists(L"\\\\?\\" + deep + L"\\beyond.txt"));
    EXPECT_FALSE(FileExists(root + L"\\near.txt"));
    // The chain of folders still holds beyond.txt at its end, so the root cannot be removed
    // although near.txt is gone.
    EXPECT_EQ(walk.result, 0);
    EXPECT_EQ(CountFilesInTree(WideToAnsi(deep)), 0);
    RecordingReports none;
    // Started directly on the long folder, the delete returns 1 and not 0: no search starts, so no
    // single removal fails.
    EXPECT_EQ(DeleteTreeWithProgress(WideToAnsi(deep), none), 1);
    EXPECT_TRUE(FileExists(L"\\\\?\\" + deep + L"\\beyond.txt"));
    ::DeleteFileW((L"\\\\?\\" + deep + L"\\beyond.txt").c_str());
}

TEST(TreeDelete, NameOutsideTheCodePageIsReportedAndStays)
{
    ScratchDir scratch(L"walk");
    std::wstring root = scratch / L"app";
    ::CreateDirectoryW(root.c_str(), nullptr);
    // The dot ends the hex escape. A letter from a to f or a digit in its place would be read as
    // part of the character's number.
    MakeTree(root, {L"thai\x0E01.txt", L"plain.txt"});
    WalkResult walk = CountAndDelete(root);
    EXPECT_EQ(walk.count, 2);
    // The narrow search still lists the Thai name, but with the letter replaced, so it is counted
    // and reported while the delete by that name finds no such file.
    EXPECT_EQ(walk.reports.size(), 2u);
    EXPECT_EQ(ListTree(root), (std::vector<std::wstring>{L"thai\x0E01.txt"}));
    EXPECT_EQ(walk.result, 0);
}

TEST(TreeDelete, FilesAddedAfterTheCountNeverDivideByZero)
{
    ScratchDir scratch(L"walk");
    std::wstring root = scratch / L"app";
    ::CreateDirectoryW(root.c_str(), nullptr);
    MakeTree(root, {L"late1", L"late2", L"late3"});
    RecordingReports reports;
    g_nDeletedFiles = 0;
    g_nTotalFiles = 0;  // counted while the folder was still empty
    EXPECT_EQ(DeleteTreeWithProgress(WideToAnsi(root), reports), 1);
    EXPECT_EQ(Percents(reports.progress()), (std::vector<int>{100, 100, 100}));

    // A total of zero or less gives 100 without dividing. More files done than counted gives over
    // 100, as 4 of 3 gives 133; the value is not cut off here, and the wizard's slider limits it
    // on its own.
    struct { int done, total, percent; } rows[] = {{1, 3, 33}, {3, 3, 100}, {4, 3, 133}, {1, 0, 100}, {7, -1, 100}};
    for (const auto& r : rows)
        EXPECT_EQ(DeletePercent(r.done, r.total), r.percent) << r.done << "/" << r.total;
}

TEST(TreeDelete, DirectoryExistsTellsListableFolders)
{
    ScratchDir scratch(L"walk");
    WriteFileBytes(scratch / L"file.txt", "f");
    ::CreateDirectoryW((scratch / L"folder").c_str(), nullptr);
    std::string base = WideToAnsi(scratch.path());
    EXPECT_TRUE(DirectoryExists(base + "\\folder"));
    EXPECT_TRUE(DirectoryExists(base + "\\folder\\"));
    EXPECT_FALSE(DirectoryExists(base + "\\file.txt"));
    EXPECT_FALSE(DirectoryExists(base + "\\nothing"));
    // A path too long for a search is answered with false, like a folder that is not there.
    EXPECT_FALSE(DirectoryExists(base + "\\" + std::string(600, 'n')));
}
