// HttpDownload against the test HTTP server: request form, result codes, local file rules
// and the progress reports of both modes; CreateDirectories.
#include "update/http_download.h"

#include "common/text_convert.h"
#include "platform/unique_handle.h"
#include "tests/support/http_test_server.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testing_support;

namespace {

// One call of the progress callback, with its arguments in the order received. The name arrives as
// narrow text in the ANSI code page, though HttpDownload takes it as a wide string.
struct Report {
    int type, result, total, done, start;
    std::string name;
};

// The engine is a single object for the whole process, so its callbacks and byte count outlive
// each test. SetUp therefore installs callbacks that write into the current fixture and takes
// starting values, and the tests compare differences instead of absolute counts.
class HttpDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(HttpServerPort(), 0) << "run through with_http_server.sh";
        m_engine = CUpdateEngine::Instance();
        // Replaces the callbacks of the previous test, which point to a fixture that no longer
        // exists. This must happen before the first download of each test.
        m_engine->SetCallbacks(
            [this](int type, int result, int total, int done, int start, const std::string& name) {
                m_reports.push_back({type, result, total, done, start, name});
            },
            [] {});
        m_doneBefore = m_engine->DoneBytes();
        m_requestsBefore = HttpServerRequests().size();
        m_connectionsBefore = HttpServerConnections();
    }

    // Clears the reports and takes a new starting count, so m_reports and Added() describe the
    // latest download alone. The request and connection baselines stay as SetUp left them and
    // cover the whole test.
    int Download(int mode, const std::wstring& url, const std::wstring& local,
                 const std::wstring& name = L"pkg.dll")
    {
        m_reports.clear();
        m_doneBefore = m_engine->DoneBytes();
        return m_engine->HttpDownload(mode, url, local, name);
    }
    int Added() const { return m_engine->DoneBytes() - m_doneBefore; }
    size_t NewRequests() const { return HttpServerRequests().size() - m_requestsBefore; }
    int NewConnections() const { return HttpServerConnections() - m_connectionsBefore; }

    // Exactly one report: the final one, of the mode's type, with the result.
    void ExpectOnlyFinalReport(int mode, int result)
    {
        // A failed ASSERT leaves just this helper and the calling test goes on. It is needed here
        // because m_reports[0] is read next.
        ASSERT_EQ(m_reports.size(), 1u);
        EXPECT_EQ(m_reports[0].type, mode);
        EXPECT_EQ(m_reports[0].result, result);
        // The report carries the engine's running counters, which include earlier downloads, and
        // not figures for this file.
        EXPECT_EQ(m_reports[0].done, m_engine->DoneBytes());
        EXPECT_EQ(m_reports[0].total, m_engine->TotalBytes());
        EXPECT_EQ(m_reports[0].start, m_engine->StartTime());
    }

    CUpdateEngine* m_engine = nullptr;
    std::vector<Report> m_reports;
    int m_doneBefore = 0;
    size_t m_requestsBefore = 0;
    int m_connectionsBefore = 0;
    ScratchDir m_scratch{L"dl"};
};

const char kOldContent[] = "old content";

TEST_F(HttpDownloadTest, UnusableAddressesGiveOneWithoutAnyConnection)
{
    const std::wstring port = std::to_wstring(HttpServerPort());
    // Four of these addresses name the test server's own port. If one of them were tried in spite
    // of its scheme or missing scheme, the server's connection count would show it.
    const std::wstring urls[] = {
        L"https://127.0.0.1:" + port + L"/update.xml",
        L"ftp://127.0.0.1:" + port + L"/update.xml",
        L"file:///C:/windows/win.ini",
        L"/update.xml",  // an empty base address
        L"",
        L"127.0.0.1:" + port + L"/update.xml",
        L"gopher://127.0.0.1:" + port + L"/x",
    };
    const std::wstring local = m_scratch / L"update.xml";
    // Mode 1 fetches a manifest and mode 2 a file of an update. The mode also comes back as the
    // type of each report.
    for (int mode : {1, 2}) {
        for (const std::wstring& url : urls) {
            SCOPED_TRACE(WideToUtf8(url));
            ASSERT_TRUE(WriteFileBytes(local, kOldContent));
            EXPECT_EQ(Download(mode, url, local), 1);
            ExpectOnlyFinalReport(mode, 1);
            EXPECT_EQ(ReadFileBytes(local), kOldContent);
            EXPECT_EQ(Added(), 0);
        }
    }
    // Both counts run from SetUp, so they cover all fourteen attempts of the loops above.
    EXPECT_EQ(NewConnections(), 0);
    EXPECT_EQ(NewRequests(), 0u);
}

TEST_F(HttpDownloadTest, ManifestModeSendsTheFixedRequestAndMakesOnlyItsFinalReport)
{
    const std::string body = PatternBytes(0, 3000);
    ASSERT_TRUE(ServeFile(L"srv\\update.xml", body));
    const std::wstring local = m_scratch / L"update.xml";
    ASSERT_TRUE(WriteFileBytes(local, "a longer old file that must be truncated away"));

    // In mode 2 a body of 3000 bytes would also give chunk reports at 1024, 2048 and 3000. Mode 1
    // makes none of them, and the empty name is passed through as it is.
    EXPECT_EQ(Download(1, HttpServerUrl(L"/srv/update.xml"), local, L""), 0);
    EXPECT_EQ(ReadFileBytes(local), body);
    EXPECT_EQ(Added(), 3000);
    ExpectOnlyFinalReport(1, 0);
    EXPECT_EQ(m_reports[0].name, "");

    const std::vector<RecordedRequest> requests = HttpServerRequests();
    // The server's record also holds requests from before this test. Once exactly one new request
    // is certain, the last element must be the one sent here.
    ASSERT_EQ(NewRequests(), 1u);
    const RecordedRequest& request = requests.back();
    EXPECT_EQ(request.requestLine, "GET /srv/update.xml HTTP/1.0");
    EXPECT_EQ(request.Values("Accept"), std::vector<std::string>{"*/*"});
    // The header block adds "AutoUpdate" only where the request holds no agent yet; one
    // of the two goes out, never both.
    const std::vector<std::string> agents = request.Values("User-Agent");
    ASSERT_EQ(agents.size(), 1u);
    EXPECT_TRUE(agents[0] == "UpdateFile" || agents[0] == "AutoUpdate") << agents[0];
    // The port named in the address is the one connected to.
    EXPECT_EQ(request.Values("Host"),
              std::vector<std::string>{"127.0.0.1:" + std::to_string(HttpServerPort())});
}

TEST_F(HttpDownloadTest, FileModeReportsEveryChunkWithGrowingCounts)
{
    // 2500 bytes sent as 1000 + 1500 with a pause still reach the caller as 1024, 1024, 452.
    const std::wstring local = m_scratch / L"temp.pak";
    const std::wstring name = L"\x4E2D\x6587.dll";
    // The second round shows that nothing is reset between downloads. Starting from a count of 0,
    // the first round reports 1024, 2048, 2500, 2500 and the second 3524, 4548, 5000, 5000.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(Download(2, HttpServerUrl(L"/_pieces/1000,1500/300/a.dll"), local, name), 0);
        EXPECT_EQ(ReadFileBytes(local), PatternBytes(0, 2500));
        EXPECT_EQ(Added(), 2500);
        ASSERT_EQ(m_reports.size(), 4u);
        // The last value appears twice, once for the 452-byte chunk and once for the final report,
        // which adds no bytes.
        const int expected[] = {1024, 2048, 2500, 2500};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(m_reports[i].type, 2);
            EXPECT_EQ(m_reports[i].result, 0);
            // The count carries on from earlier downloads: only the run resets it.
            EXPECT_EQ(m_reports[i].done, m_doneBefore + expected[i]);
            EXPECT_EQ(m_reports[i].total, m_engine->TotalBytes());
            EXPECT_EQ(m_reports[i].start, m_engine->StartTime());
            EXPECT_EQ(m_reports[i].name, "\xD6\xD0\xCE\xC4.dll");  // code page 936
        }
    }
}

TEST_F(HttpDownloadTest, LargeBodyArrivesWholeInFullChunks)
{
    // Several of the layer's read blocks, ending off any block or chunk boundary.
    const size_t size = 300001;
    const std::string body = PatternBytes(11, size);
    ASSERT_TRUE(ServeFile(L"big\\data.bin", body));
    const std::wstring local = m_scratch / L"temp.pak";
    ASSERT_EQ(Download(2, HttpServerUrl(L"/big/data.bin"), local), 0);
    EXPECT_EQ(ReadFileBytes(local), body);
    // 300001 is 292 full chunks of 1024 and a rest of 993 bytes. That gives 293 chunk reports and
    // the final one, 294 in all, or 292 + 2. The formula holds only for a size that is not a
    // multiple of 1024.
    ASSERT_EQ(m_reports.size(), size / 1024 + 2);
    // Stops two short of the end: the last two reports are the 993-byte rest and the final one,
    // and neither adds a full chunk.
    for (size_t i = 0; i + 2 < m_reports.size(); ++i)
        ASSERT_EQ(m_reports[i].done, m_doneBefore + static_cast<int>((i + 1) * 1024)) << i;
    EXPECT_EQ(m_reports[m_reports.size() - 2].done, m_doneBefore + static_cast<int>(size));
    EXPECT_EQ(m_reports.back().result, 0);
}

TEST_F(HttpDownloadTest, StatusOtherThan200GivesSixAndLeavesTheLocalSideAlone)
{
    // 204 is a success code by the HTTP standard, but here it counts as a failure like the others:
    // nothing except 200 is accepted.
    for (int status : {404, 500, 204}) {
        for (bool existing : {true, false}) {
            SCOPED_TRACE(std::to_string(status) + (existing ? " existing" : " absent"));
            const std::wstring local = m_scratch / L"sub\\temp.pak";
            if (existing) {
                ::CreateDirectoryW((m_scratch / L"sub").c_str(), nullptr);
                ASSERT_TRUE(WriteFileBytes(local, kOldContent));
            }
            const std::wstring url =
                HttpServerUrl(L"/_status/" + std::to_wstring(status) + L"/a.dll");
            EXPECT_EQ(Download(2, url, local), 6);
            ExpectOnlyFinalReport(2, 6);
            EXPECT_EQ(Added(), 0);
            if (existing)
                EXPECT_EQ(ReadFileBytes(local), kOldContent);
            else  // not even its folder is made before the status is known
                EXPECT_FALSE(FileExists(m_scratch / L"sub"));
            // The next round may be the one that expects no folder, so what this round made has to
            // go first.
            RemoveTree(m_scratch / L"sub");
        }
    }
    // A missing file on the server is a 404 too.
    EXPECT_EQ(Download(1, HttpServerUrl(L"/no/such/file"), m_scratch / L"x"), 6);
    EXPECT_FALSE(FileExists(m_scratch / L"x"));
}

TEST_F(HttpDownloadTest, EmptyBodyLeavesAnEmptyFile)
{
    const std::wstring local = m_scratch / L"temp.pak";
    ASSERT_TRUE(WriteFileBytes(local, kOldContent));
    // The old content disappears although no byte arrives, so the file is truncated when it is
    // opened and not at the first write. Without a chunk there is no chunk report either.
    EXPECT_EQ(Download(2, HttpServerUrl(L"/_empty/a.dll"), local), 0);
    ExpectOnlyFinalReport(2, 0);
    EXPECT_TRUE(FileExists(local));
    EXPECT_EQ(ReadFileBytes(local), "");
}

TEST_F(HttpDownloadTest, BrokenConnectionGivesTwoAndKeepsThePartialFile)
{
    // 1500 of 5000 declared bytes, then an orderly close or a reset. A reset may reach the
    // client before it has read what was sent (the system then drops those bytes), so for
    // it only a prefix of them is certain.
    struct Case {
        // The first part of the request path, which selects how the server ends the connection.
        // The numbers after it are the bytes sent and the length declared.
        const wchar_t* how;
        bool allBytesCertain;
    } cases[] = {{L"_close", true}, {L"_break", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.how));
        const std::wstring local = m_scratch / L"temp.pak";
        const std::wstring url = HttpServerUrl(L"/" + std::wstring(c.how) + L"/1500/5000/a.dll");
        EXPECT_EQ(Download(2, url, local), 2);
        // What was handed out before the break stays, closed and counted.
        const std::string partial = ReadFileBytes(local);
        EXPECT_TRUE(FileExists(local));
        if (c.allBytesCertain) {
            EXPECT_EQ(partial.size(), 1500u);
        }
        ASSERT_LE(partial.size(), 1500u);
        EXPECT_EQ(partial, PatternBytes(0, partial.size()));
        EXPECT_EQ(Added(), static_cast<int>(partial.size()));
        // Rounds up, since a partial chunk is reported too: 1500 bytes give (1500 + 1023) / 1024 =
        // 2 chunk reports, at 1024 and 1500. With 0 bytes there are none and the final report
        // stands alone.
        const size_t chunks = (partial.size() + 1023) / 1024;
        ASSERT_EQ(m_reports.size(), chunks + 1);
        // With no chunks the index chunks - 1 would wrap around, as size_t has no negative values.
        if (chunks > 0) {
            EXPECT_EQ(m_reports[chunks - 1].done, m_doneBefore + static_cast<int>(partial.size()));
        }
        EXPECT_EQ(m_reports.back().type, 2);
        EXPECT_EQ(m_reports.back().result, 2);
        // Closed: it can be opened without sharing at once.
        UniqueFileHandle h(::CreateFileW(local.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                         0, nullptr));
        EXPECT_TRUE(h.valid());
        RemoveTree(local);
    }
}

TEST_F(HttpDownloadTest, RefusedConnectionGivesTwo)
{
    const std::wstring local = m_scratch / L"temp.pak";
    ASSERT_TRUE(WriteFileBytes(local, kOldContent));
    // Port 1 on the loopback address: nothing listens there.
    EXPECT_EQ(Download(2, L"http://127.0.0.1:1/a.dll", local), 2);
    ExpectOnlyFinalReport(2, 2);
    // The connection fails before the local file is opened, so the old content is still there.
    EXPECT_EQ(ReadFileBytes(local), kOldContent);
}

TEST_F(HttpDownloadTest, LocalFileThatCannotBeCreatedGivesSevenAfterTheStatus)
{
    ASSERT_TRUE(ServeFile(L"seven.bin", PatternBytes(0, 4000)));
    const std::wstring held = m_scratch / L"held.pak";
    ASSERT_TRUE(WriteFileBytes(held, kOldContent));
    ASSERT_TRUE(WriteFileBytes(m_scratch / L"plainfile", "x"));
    std::wstring tooLong = m_scratch.path() + L"\\";
    // MAX_PATH counts the terminating null as well, so a path of exactly that many characters is
    // one too long to be opened.
    tooLong += std::wstring(MAX_PATH - tooLong.size(), L'a');  // exactly MAX_PATH characters

    // Share mode 0 refuses every other open of the file while this handle lives. It has to stay
    // open through the loop and be closed before the content is read back below.
    UniqueFileHandle holder(::CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder.valid());
    // Three ways to fail: the file is held by another handle, its path is too long, or its parent
    // "folder" is an ordinary file so that no folder can be made there.
    const std::wstring cases[] = {held, tooLong, m_scratch / L"plainfile\\temp.pak"};
    for (const std::wstring& local : cases) {
        SCOPED_TRACE(WideToUtf8(local));
        size_t before = HttpServerRequests().size();
        EXPECT_EQ(Download(2, HttpServerUrl(L"/seven.bin"), local), 7);
        ExpectOnlyFinalReport(2, 7);
        EXPECT_EQ(Added(), 0);
        EXPECT_EQ(HttpServerRequests().size(), before + 1) << "the request went out first";
    }
    holder.reset();
    EXPECT_EQ(ReadFileBytes(held), kOldContent);
    EXPECT_FALSE(FileExists(tooLong));
    EXPECT_EQ(ReadFileBytes(m_scratch / L"plainfile"), "x");
}

TEST_F(HttpDownloadTest, FailedLocalWriteGivesEight)
{
    ASSERT_TRUE(ServeFile(L"eight.bin", PatternBytes(0, 4000)));
    // The result is 8 and not 7: this path can be opened for writing, and the failure comes with
    // the first write.
    EXPECT_EQ(Download(2, HttpServerUrl(L"/eight.bin"), HttpServerFullFile()), 8);
    // The first chunk could not be written: it is neither counted nor reported.
    ExpectOnlyFinalReport(2, 8);
    EXPECT_EQ(Added(), 0);
}

TEST_F(HttpDownloadTest, MissingFoldersAreCreatedWhateverTheSeparator)
{
    ASSERT_TRUE(ServeFile(L"deep.bin", PatternBytes(5, 100)));
    // Each path starts in a folder of its own, so no case profits from folders an earlier one
    // made. The second uses a forward slash even right after the scratch folder.
    const std::wstring locals[] = {
        m_scratch / L"a\\b\\c\\temp.pak",
        m_scratch.path() + L"/d/e/temp.pak",
        m_scratch / L"f/g\\temp.pak",
    };
    for (const std::wstring& local : locals) {
        SCOPED_TRACE(WideToUtf8(local));
        EXPECT_EQ(Download(2, HttpServerUrl(L"/deep.bin"), local), 0);
        EXPECT_EQ(ReadFileBytes(local), PatternBytes(5, 100));
    }
}

TEST(CreateDirectories, MakesEveryFolderBeforeTheLastSeparatorOnly)
{
    ScratchDir scratch(L"mkd");
    // What follows the last separator is taken as a file name and is not created, so a caller can
    // pass the full path of the file it is about to write.
    CreateDirectories(scratch / L"x\\y/z\\file.txt");
    EXPECT_TRUE(::GetFileAttributesW((scratch / L"x\\y\\z").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(FileExists(scratch / L"x\\y\\z\\file.txt"));

    // Existing folders, a trailing separator and a path without any do no harm.
    CreateDirectories(scratch / L"x\\y\\");
    CreateDirectories(L"nofolder.txt");
    EXPECT_FALSE(FileExists(L"nofolder.txt"));
    EXPECT_TRUE(::GetFileAttributesW((scratch / L"x\\y").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace
