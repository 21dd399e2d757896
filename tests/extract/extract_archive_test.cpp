// ExtractArchive over real 7zz archives: methods, progress, hostile names, output folder
// rules, times and attributes, replaced files and the failure lines on stdout.
#include "update/extract_archive.h"

#include "common/text_convert.h"
#include "platform/unique_handle.h"
#include "tests/support/test_support.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

extern "C" {
#include "CpuArch.h"
#include "7zVersion.h"
}

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace testing_support;

namespace {

// The decoder's own version, processor kind and date, e.g. "26.01 (x86) : 2026-04-27".
const std::string kBanner = "\n7z Decoder " MY_VERSION_CPU " : " MY_DATE "\n\n";
// Expected right after kBanner, as the whole remaining output of a successful run.
const std::string kOk = "\nEverything is Ok\n";

// Test archives and, under src, the plain files they are compared with are both looked up below
// the build folder.
std::wstring Fixture(const std::wstring& name)
{
    return BuildDir() + L"\\fixtures\\extract\\" + name;
}

// Relative path -> content ("<dir>" for a folder) of everything below root.
std::map<std::wstring, std::string> ListTree(const std::wstring& root, const std::wstring& rel = L"")
{
    std::map<std::wstring, std::string> out;
    WIN32_FIND_DATAW data;
    UniqueFindHandle find(::FindFirstFileW((root + (rel.empty() ? L"" : L"\\" + rel) + L"\\*").c_str(), &data));
    // A missing folder gives the same empty map as an empty one, so callers that must tell them
    // apart need a check of their own.
    if (!find)
        return out;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring child = rel.empty() ? name : rel + L"\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            out[child] = "<dir>";
            // The recursion passes the same root and a longer relative path, so the inner keys are
            // already relative to root and can be merged as they are.
            auto inner = ListTree(root, child);
            out.insert(inner.begin(), inner.end());
        } else {
            out[child] = ReadFileBytes(root + L"\\" + child);
        }
    } while (::FindNextFileW(find.get(), &data));
    return out;
}

// Points the C runtime's stdout at a file for the life of the object.
class StdoutCapture {
public:
    // Redirects at the descriptor level, so whatever the C runtime prints is caught without the
    // printing code knowing. The flush comes first so that text buffered earlier still goes to the
    // old destination.
    explicit StdoutCapture(const std::wstring& file) : m_file(file)
    {
        std::fflush(stdout);
        m_saved = _dup(_fileno(stdout));
        const int fd = _wopen(file.c_str(), _O_CREAT | _O_TRUNC | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
        _dup2(fd, _fileno(stdout));
        // stdout now holds its own duplicate of the file, so this descriptor is no longer needed.
        _close(fd);
    }
    ~StdoutCapture() { Finish(); }
    // Can be called more than once: m_saved becomes -1 after the first restore, so the
    // destructor's later call leaves stdout alone. The flush must come before the restore, or
    // buffered text would end up on the real stdout instead of in the file.
    std::string Finish()
    {
        if (m_saved >= 0) {
            std::fflush(stdout);
            _dup2(m_saved, _fileno(stdout));
            _close(m_saved);
            m_saved = -1;
        }
        return ReadFileBytes(m_file);
    }

private:
    std::wstring m_file;
    int m_saved = -1;
};

// The progress callback is a plain function with no context argument, so its reports are gathered
// in a global that Extract clears before each run.
std::vector<std::pair<std::wstring, uint32_t>> g_reports;

void RecordProgress(const wchar_t* path, uint32_t percent)
{
    g_reports.emplace_back(path ? path : L"<null>", percent);
}

struct RunResult {
    int result;
    std::string output;
    std::vector<std::pair<std::wstring, uint32_t>> reports;
};

// Runs one extraction and returns its result code, its printed text and its progress reports
// together. The capture file lies directly in the scratch folder, so it does not show up in
// listings of the output folder, and it is deleted once its text has been read.
RunResult Extract(const ScratchDir& scratch, const std::wstring& archive, const wchar_t* folder)
{
    g_reports.clear();
    RunResult run;
    {
        StdoutCapture capture(scratch / L"stdout.txt");
        run.result = ExtractArchive(WideToAnsi(archive).c_str(), folder, RecordProgress);
        run.output = capture.Finish();
    }
    ::DeleteFileW((scratch / L"stdout.txt").c_str());
    run.reports = g_reports;
    return run;
}

// Keeps the current folder of the process for the test's duration.
class CurrentFolder {
public:
    // Declare it after the ScratchDir: locals are destroyed in reverse order, so the process has
    // left the folder before the scratch object goes away.
    explicit CurrentFolder(const std::wstring& folder)
    {
        ::GetCurrentDirectoryW(MAX_PATH, m_saved);
        ::SetCurrentDirectoryW(folder.c_str());
    }
    ~CurrentFolder() { ::SetCurrentDirectoryW(m_saved); }

private:
    wchar_t m_saved[MAX_PATH] = {};
};

}  // namespace

TEST(ExtractArchive, UnpacksEachMethodAsItsSource)
{
    for (const wchar_t* name : {L"tree", L"three", L"solid_lzma2", L"bcj"}) {
        ScratchDir scratch(L"x");
        const std::wstring out = scratch / L"out";
        RunResult run = Extract(scratch, Fixture(std::wstring(name) + L".7z"), out.c_str());
        EXPECT_EQ(run.result, 0) << name;
        EXPECT_EQ(run.output, kBanner + kOk) << name;
        const auto expected = ListTree(Fixture(std::wstring(L"src\\") + name));
        // Without this check a missing source folder would list as empty and match an extraction
        // that wrote nothing.
        ASSERT_FALSE(expected.empty()) << name;
        EXPECT_TRUE(ListTree(out) == expected) << name;
    }
}

// The percentage is the entry's index times 100 over the entry count, rounded down, and is
// reported before the entry counts as finished. Folders count too: tree.7z has four entries and
// gives 0, 25, 50, 75, while three.7z gives 0, 33, 66. An empty archive makes only the closing
// report.
TEST(ExtractArchive, ReportsEveryEntryWithItsShareThenNullAndHundred)
{
    ScratchDir scratch(L"x");
    const std::wstring out = scratch / L"out";  // no trailing backslash: one is added
    struct Case {
        const wchar_t* archive;
        std::vector<std::pair<std::wstring, uint32_t>> reports;
    } cases[] = {
        {L"tree.7z", {{out + L"\\a", 0}, {out + L"\\a\\b", 25}, {out + L"\\a\\b\\c.txt", 50},
                      {out + L"\\top.txt", 75}, {L"<null>", 100}}},
        {L"three.7z", {{out + L"\\x1.txt", 0}, {out + L"\\x2.txt", 33}, {out + L"\\x3.txt", 66},
                       {L"<null>", 100}}},
        {L"empty.7z", {{L"<null>", 100}}},
    };
    for (const Case& c : cases) {
        RunResult run = Extract(scratch, Fixture(c.archive), out.c_str());
        EXPECT_EQ(run.result, 0) << c.archive;
        EXPECT_EQ(run.output, kBanner + kOk) << c.archive;
        EXPECT_EQ(run.reports, c.reports) << c.archive;
    }
}

TEST(ExtractArchive, PassesOverNamesThatLeadOutside)
{
    const std::vector<std::wstring> outsideRoot = {L"C:\\esc4.txt", L"C:\\esc5.txt", L"C:\\esc6.txt"};
    // Checked before extraction so that a file found at the end can only come from this run.
    for (const auto& path : outsideRoot)
        ASSERT_FALSE(FileExists(path)) << "left over from elsewhere: " << path;

    ScratchDir scratch(L"x");
    const std::wstring sandbox = scratch / L"sandbox";
    ::CreateDirectoryW(sandbox.c_str(), nullptr);
    const std::wstring out = sandbox + L"\\out";
    // Two dots inside a longer name are not a parent folder step, so dots..name.txt has to be
    // extracted like an ordinary file.
    const std::map<std::wstring, std::string> onlyInside = {{L"good.txt", "good"}, {L"dots..name.txt", "dots"}};
    {
        // Making the sandbox the current folder means that names resolved against it, or one level
        // above out, would leave files that the sandbox listing below picks up.
        CurrentFolder cwd(sandbox);
        RunResult run = Extract(scratch, Fixture(L"hostile.7z"), out.c_str());
        EXPECT_EQ(run.result, 0);
        EXPECT_EQ(run.output, kBanner + kOk);
        // An assertion, because the lines below index into the reports. Skipped entries make no
        // report but still count towards the percentage: 8 * 100 / 9 is 88.
        ASSERT_EQ(run.reports.size(), 3u);
        EXPECT_EQ(run.reports[0].first, out + L"\\dots..name.txt");
        EXPECT_EQ(run.reports[1].first, out + L"\\good.txt");
        EXPECT_EQ(run.reports[1].second, 88u);  // entry 8 of 9
        EXPECT_EQ(ListTree(out), onlyInside);
        EXPECT_EQ(ListTree(sandbox).size(), onlyInside.size() + 1);  // out and its two files
    }
    {
        // Without an output folder the same names are checked against the current folder.
        const std::wstring cwdFolder = sandbox + L"\\cwd";
        ::CreateDirectoryW(cwdFolder.c_str(), nullptr);
        CurrentFolder cwd(cwdFolder);
        RunResult run = Extract(scratch, Fixture(L"hostile.7z"), nullptr);
        EXPECT_EQ(run.result, 0);
        EXPECT_EQ(run.reports.front().first, L"dots..name.txt");
        EXPECT_EQ(ListTree(cwdFolder), onlyInside);
    }
    // Six items: the folders out and cwd, with two files in each.
    EXPECT_EQ(ListTree(sandbox).size(), 2 * onlyInside.size() + 2);
    for (const auto& path : outsideRoot)
        EXPECT_FALSE(FileExists(path)) << path;
}

TEST(ExtractArchive, NullFolderExtractsBelowTheCurrentFolder)
{
    ScratchDir scratch(L"x");
    const std::wstring work = scratch / L"work";
    ::CreateDirectoryW(work.c_str(), nullptr);
    CurrentFolder cwd(work);
    RunResult run = Extract(scratch, Fixture(L"tree.7z"), nullptr);
    EXPECT_EQ(run.result, 0);
    // With no output folder the reported path is the entry's own relative path, with nothing put
    // in front. Index 2 is the third of four entries, hence 50.
    EXPECT_EQ(run.reports[2], std::make_pair(std::wstring(L"a\\b\\c.txt"), 50u));
    EXPECT_EQ(ReadFileBytes(work + L"\\a\\b\\c.txt"), "hello\n");
    EXPECT_EQ(ReadFileBytes(work + L"\\top.txt"), "top\n");
}

TEST(ExtractArchive, OutputFolderRules)
{
    ScratchDir scratch(L"x");
    const std::wstring tooLong = scratch.path() + L"\\" + std::wstring(300, L'd');
    // The scratch path, one backslash and the remaining characters add up to 259, which with a
    // terminator exactly fills a MAX_PATH buffer of 260. The scratch path itself must be shorter
    // than 258 characters for this to work.
    const std::wstring fillsBuffer = scratch.path() + L"\\" + std::wstring(258 - scratch.path().size(), L'e');
    ASSERT_EQ(fillsBuffer.size(), 259u);  // no room left for the backslash and terminator
    const std::wstring existing = scratch / L"existing\\";
    ::CreateDirectoryW(existing.c_str(), nullptr);

    struct Case {
        std::wstring folder;
        int result;
        // True where the folder is refused before anything is printed, so that even the banner is
        // missing.
        bool silent;
    } cases[] = {
        {scratch / L"no\\such\\out", -1, true},  // only the last level is created
        {tooLong, -1, true},
        {fillsBuffer, -1, true},
        {existing, 0, false},
        {scratch / L"new", 0, false},
    };
    for (const Case& c : cases) {
        RunResult run = Extract(scratch, Fixture(L"three.7z"), c.folder.c_str());
        EXPECT_EQ(run.result, c.result) << c.folder;
        EXPECT_EQ(run.output.empty(), c.silent) << c.folder;
        // The existing folder already ends in a backslash and the others don't, so the separator
        // is added only where needed. The file must exist exactly when the run succeeded.
        EXPECT_EQ(FileExists(c.folder + (c.folder.back() == L'\\' ? L"" : L"\\") + L"x1.txt"), c.result == 0) << c.folder;
    }
    // The refused nested path must not leave its upper levels behind either.
    EXPECT_FALSE(FileExists(scratch / L"no"));

    // A null archive path is called directly, since Extract always passes a converted string. It
    // returns -1 and prints nothing, like a refused folder.
    StdoutCapture capture(scratch / L"null.txt");
    EXPECT_EQ(ExtractArchive(nullptr, scratch.path().c_str(), RecordProgress), -1);
    EXPECT_EQ(capture.Finish(), "");
}

TEST(ExtractArchive, AppliesStoredTimesAndAttributes)
{
    ScratchDir scratch(L"x");
    const std::wstring out = scratch / L"out";
    ASSERT_EQ(Extract(scratch, Fixture(L"attrs.7z"), out.c_str()).result, 0);
    struct Case {
        const wchar_t* file;
        DWORD attributes;
    } cases[] = {
        {L"plain.txt", FILE_ATTRIBUTE_ARCHIVE},  // stored 0x81A40020: Unix mode bits dropped
        {L"readonly.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY},  // 0x21 as stored
        {L"hidden.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN},  // 0x80000022
    };
    for (const Case& c : cases)
        EXPECT_EQ(::GetFileAttributesW((out + L"\\" + c.file).c_str()), c.attributes) << c.file;

    ASSERT_EQ(Extract(scratch, Fixture(L"tree.7z"), out.c_str()).result, 0);
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(::GetFileAttributesExW((out + L"\\a\\b\\c.txt").c_str(), GetFileExInfoStandard, &data));
    SYSTEMTIME st;
    ::FileTimeToSystemTime(&data.ftLastWriteTime, &st);
    // FileTimeToSystemTime gives UTC, so the expected time does not depend on the time zone of the
    // machine.
    EXPECT_EQ(std::vector<int>({st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond}),
              std::vector<int>({2001, 2, 3, 4, 5, 6}));
}

TEST(ExtractArchive, ReplacesExistingFilesButNotOnesInUse)
{
    ScratchDir scratch(L"x");
    const std::wstring out = scratch / L"out";
    ::CreateDirectoryW(out.c_str(), nullptr);
    // Much longer than the archived content, so a file that was overwritten without being cut
    // short would show leftover bytes.
    ASSERT_TRUE(WriteFileBytes(out + L"\\top.txt", std::string(5000, 'z')));
    ASSERT_EQ(Extract(scratch, Fixture(L"tree.7z"), out.c_str()).result, 0);
    EXPECT_EQ(ReadFileBytes(out + L"\\top.txt"), "top\n");

    // A file held without sharing cannot be created anew. (Wine run as root lets a
    // read-only file be overwritten, so the lock stands in for it here.)
    ASSERT_TRUE(WriteFileBytes(out + L"\\top.txt", "old"));
    ::DeleteFileW((out + L"\\a\\b\\c.txt").c_str());
    RunResult run;
    {
        // The handle is confined to this block because the checks below read top.txt, which could
        // not be opened while it is held.
        UniqueFileHandle held(::CreateFileW((out + L"\\top.txt").c_str(), GENERIC_READ, 0, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held.valid());
        run = Extract(scratch, Fixture(L"tree.7z"), out.c_str());
    }
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.output, kBanner + "\nERROR: can not open output file\n\nERROR: 11\n");
    ASSERT_FALSE(run.reports.empty());
    // The path is reported before its file is opened, so the entry that failed is the last one
    // listed.
    EXPECT_EQ(run.reports.back().first, out + L"\\top.txt");  // no final report
    EXPECT_EQ(ReadFileBytes(out + L"\\top.txt"), "old");
    // This file was deleted before the run, so finding it again shows that the entry ahead of
    // top.txt was really written this time.
    EXPECT_EQ(ReadFileBytes(out + L"\\a\\b\\c.txt"), "hello\n");  // earlier entries stay
}

TEST(ExtractArchive, FailuresWriteTheirErrorLine)
{
    struct Case {
        const wchar_t* archive;
        const char* line;
        // What must remain in the output folder afterwards. In crc.7z the first entry is written
        // before the damaged one is reached and is kept; an empty map also matches an output
        // folder that was never created.
        std::map<std::wstring, std::string> left;
    } cases[] = {
        {L"crc.7z", "CRC error", {{L"1_ok.txt", "first entry\n"}}},
        {L"notarchive.bin", "17", {}},
        {L"deflate.7z", "decoder doesn't support this archive", {}},
        {L"missing.7z", "can not open input file", {}},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so files left by one archive can't appear in the listing
        // of the next.
        ScratchDir scratch(L"x");
        const std::wstring out = scratch / L"out";
        RunResult run = Extract(scratch, Fixture(c.archive), out.c_str());
        EXPECT_EQ(run.result, 1) << c.archive;
        EXPECT_EQ(run.output, kBanner + "\nERROR: " + c.line + "\n") << c.archive;
        // The closing null report belongs to successful runs only, so no failed run may contain
        // it.
        for (const auto& report : run.reports)
            EXPECT_NE(report.first, L"<null>") << c.archive;
        EXPECT_EQ(ListTree(out), c.left) << c.archive;
    }
}
