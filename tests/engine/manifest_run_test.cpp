// Whole update runs against the test HTTP server: manifest fetch, check, download, unpack,
// digest check and replacement, with the engine's reports in their fixed order.
#include <windows.h>

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "common/text_convert.h"
#include "platform/unique_handle.h"
#include "tests/engine/run_harness.h"
#include "tests/support/http_test_server.h"
#include "tests/support/test_support.h"
#include "update/manifest.h"
#include "update/md5.h"
#include "update/update_engine.h"

using namespace testing_support;

namespace {

using Downloads = std::vector<std::pair<std::string, int>>;

std::wstring FixtureDir() { return BuildDir() + L"\\tests\\engine_fixtures"; }

std::string ServerAddress() { return WideToUtf8(HttpServerUrl(L"")); }

std::string Payload(const std::string& name) { return ReadFileBytes(FixtureDir() + L"\\payload\\" + Utf8ToWide(name)); }

// Uses the project's own CMd5, so the tests below check how digests are compared and acted on, not
// whether the algorithm is right.
std::string Md5Of(const std::string& bytes)
{
    CMd5 md5;
    md5.Update(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    return md5.HexDigest();
}

// The size of the packed file as served, not of the unpacked payload. This is what Length states
// and what the byte counts of a run are compared with.
std::string ArchiveSize(const std::string& name)
{
    return std::to_string(ReadFileBytes(FixtureDir() + L"\\www\\files\\" + Utf8ToWide(name)).size());
}

// One File element as raw text. The length is a string so that a test can write values that are
// not numbers, and withMd5 = false leaves the MD5 element out altogether instead of writing an
// empty one.
struct Entry {
    std::string name;
    std::string url;
    std::string dir;
    std::string md5;
    std::string length;
    bool withMd5 = true;
};

// An entry for a fixture file: its archive on the server, its digest and archive size.
Entry FixtureEntry(const std::string& name, const std::string& dir = "")
{
    // The url ends in a slash because the engine puts the name behind it: "/files/" and "a.txt"
    // are requested as "/files/a.txt".
    return {name, ServerAddress() + "/files/", dir, Md5Of(Payload(name)), ArchiveSize(name)};
}

// Values go in without escaping, and between is inserted once, after the first entry. Names are
// written as UTF-8 in spite of the declared gb2312, and the entry with a Thai name relies on their
// being read that way.
std::string ManifestText(const std::vector<Entry>& entries, const std::string& between = "")
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<UpdateFiles>\r\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        xml += "  <File><Name>" + e.name + "</Name><Url>" + e.url + "</Url><Dir>" + e.dir + "</Dir>";
        if (e.withMd5)
            xml += "<MD5>" + e.md5 + "</MD5>";
        xml += "<Length>" + e.length + "</Length></File>\r\n";
        if (i == 0)
            xml += between;
    }
    return xml + "</UpdateFiles>\r\n";
}

std::wstring ServedPath(const std::string& path)
{
    std::wstring wide = HttpServerWwwDir() + L"\\" + Utf8ToWide(path);
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    return wide;
}

// Publishes a manifest under /<run>/update.xml and returns the run's base address.
std::wstring PublishManifest(const std::string& run, const std::string& xml)
{
    EXPECT_TRUE(ServeFile(Utf8ToWide(run) + L"\\update.xml", xml));
    return Utf8ToWide(ServerAddress() + "/" + run);
}

// Whether a request line the server recorded holds part.
bool Requested(const std::string& part)
{
    // The record is not limited to the current test, so a check that something was not requested
    // holds only while no other test asks for it. A new test that downloads d.txt, for example,
    // could make FirstFailedDownloadEndsTheLoopAndLeavesItsArchive fail.
    for (const RecordedRequest& request : HttpServerRequests()) {
        if (request.requestLine.find(part) != std::string::npos)
            return true;
    }
    return false;
}

// Lists files at any depth by their path relative to the first folder. Folders themselves are not
// listed, so an empty one goes unnoticed, and a folder that does not exist gives an empty list.
std::vector<std::wstring> FilesBelow(const std::wstring& folder, const std::wstring& relative = L"")
{
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW data;
    UniqueFindHandle find(::FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (!find)
        return found;
    do {
        std::wstring name = data.cFileName;
        // Following these two entries would make the recursion endless.
        if (name == L"." || name == L"..")
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            for (const std::wstring& inner : FilesBelow(folder + L"\\" + name, relative + name + L"\\"))
                found.push_back(inner);
        } else {
            found.push_back(relative + name);
        }
    } while (::FindNextFileW(find.get(), &data));
    return found;
}

class ManifestRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NE(HttpServerPort(), 0) << "runs under with_http_server.sh";
        ::CreateDirectoryW(ServedPath("files").c_str(), nullptr);
        ::CreateDirectoryW(ServedPath("files/sub").c_str(), nullptr);
        // Each archive that an entry fetches from /files/ has to be in this list. One left out
        // would be answered with 404, and its download would end with 6 instead of 0.
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "big.bin", "g.dll",
                                 "sub/h.txt", "broken.txt"}) {
            std::wstring wide = Utf8ToWide(name);
            for (wchar_t& c : wide)
                if (c == L'/')
                    c = L'\\';
            ASSERT_TRUE(CopyFileTo(FixtureDir() + L"\\www\\files\\" + wide, ServedPath(std::string("files/") + name)))
                << name;
        }
    }

    std::wstring T(const std::wstring& relative) const { return m_scratch / relative; }
    void Put(const std::wstring& relative, const std::string& bytes)
    {
        // Makes one folder level only: "bin\\g.dll" works, while a file two new folders deep could
        // not be written.
        size_t slash = relative.find_last_of(L"\\");
        if (slash != std::wstring::npos)
            ::CreateDirectoryW(T(relative.substr(0, slash)).c_str(), nullptr);
        ASSERT_TRUE(WriteFileBytes(T(relative), bytes));
    }
    std::string Get(const std::wstring& relative) const { return ReadFileBytes(T(relative)); }
    bool Has(const std::wstring& relative) const { return FileExists(T(relative)); }
    RunLog Run(const std::wstring& base) { return RunEngine(base, m_scratch.path()); }

    ScratchDir m_scratch{L"engine"};
};

TEST_F(ManifestRun, WholeUpdateFetchesMissingAndChangedFilesInOrder)
{
    // b.txt already equals its payload, c.txt and g.dll differ from theirs, and the other three
    // are absent. Of six entries five are therefore downloaded, in manifest order.
    Put(L"b.txt", Payload("b.txt"));
    Put(L"c.txt", "old c");
    Put(L"bin\\g.dll", "old g");
    std::vector<Entry> entries = {FixtureEntry("a.txt"), FixtureEntry("b.txt"), FixtureEntry("c.txt"),
                                  FixtureEntry("g.dll", "bin\\"), FixtureEntry("big.bin", "data/deep/"),
                                  FixtureEntry("sub/h.txt")};
    entries[1].length = "1000000";  // unchanged: never counted
    std::string xml = ManifestText(entries);
    std::wstring base = PublishManifest("whole", xml);

    int before = static_cast<int>(std::time(nullptr));
    RunLog log = Run(base);
    int after = static_cast<int>(std::time(nullptr));

    EXPECT_EQ(DownloadsOf(log), (Downloads{{"a.txt", 0}, {"c.txt", 0}, {"g.dll", 0}, {"big.bin", 0}, {"sub/h.txt", 0}}));
    // The first report belongs to the manifest fetch.
    EXPECT_EQ(log.reports.front().result, 0);
    EXPECT_TRUE(log.manifestClosedAtType1);

    int total = 0, fetched = 0;
    for (const char* name : {"a.txt", "c.txt", "g.dll", "big.bin", "sub/h.txt"}) {
        // Both sums come to the same number here, but they check different things: total is what
        // the manifest's Length values add up to, fetched is the number of bytes that really
        // arrive.
        total += std::stoi(ArchiveSize(name));
        fetched += static_cast<int>(ReadFileBytes(FixtureDir() + L"\\www\\files\\" + Utf8ToWide(name)).size());
    }
    // Leaves out the first report, from the manifest fetch, and the last one, which closes the
    // run. The total is the same in every report between them, so it is complete before the first
    // file is fetched.
    for (size_t i = 1; i + 1 < log.reports.size(); ++i) {
        EXPECT_EQ(log.reports[i].total, total);
        EXPECT_GE(log.reports[i].start, before);
        EXPECT_LE(log.reports[i].start, after);
    }
    EXPECT_EQ(log.reports[log.reports.size() - 2].done, fetched) << "counted from 0 when the loop began";
    size_t bigChunks = 0;
    for (const EngineReport& r : log.reports)
        bigChunks += r.name == "big.bin";
    EXPECT_GE(bigChunks, 7u) << "a report per 1024-byte chunk, then the final one";

    EXPECT_EQ(Get(L"a.txt"), Payload("a.txt"));
    EXPECT_EQ(Get(L"b.txt"), Payload("b.txt"));
    EXPECT_EQ(Get(L"c.txt"), Payload("c.txt"));
    EXPECT_EQ(Get(L"bin\\g.dll"), Payload("g.dll"));
    EXPECT_EQ(Get(L"data\\deep\\big.bin"), Payload("big.bin"));
    EXPECT_EQ(Get(L"sub\\h.txt"), Payload("sub/h.txt"));
    std::vector<std::wstring> left = FilesBelow(m_scratch.path());
    // The order in which Windows lists files depends on the file system, so the names are sorted
    // before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::wstring>{L"a.txt", L"b.txt", L"bin\\g.dll", L"c.txt",
                                               L"data\\deep\\big.bin", L"sub\\h.txt", L"update.xml"}))
        << "no temp.pak or unpacked file stays; the window removes update.xml";
    EXPECT_TRUE(Requested("GET /whole/update.xml HTTP/1.0"));

    // Nothing left to fetch: type 1, then the done report at once. The manifest's bytes
    // add to the count the last loop left; the next loop starts from 0 again.
    int doneAfterFirstRun = CUpdateEngine::Instance()->DoneBytes();
    EXPECT_EQ(doneAfterFirstRun, fetched);
    RunLog again = Run(base);
    EXPECT_EQ(DownloadsOf(again), Downloads{});
    // The manifest's own bytes are counted before the download loop resets the counter, so this
    // first report still contains the previous run's sum.
    EXPECT_EQ(again.reports.front().done, doneAfterFirstRun + static_cast<int>(xml.size()));
    EXPECT_EQ(CUpdateEngine::Instance()->TotalBytes(), 0);
    EXPECT_EQ(CUpdateEngine::Instance()->DoneBytes(), 0);
}

TEST_F(ManifestRun, FirstFailedDownloadEndsTheLoopAndLeavesItsArchive)
{
    const char* names[] = {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"};
    std::vector<Entry> entries;
    for (const char* name : names) {
        Put(Utf8ToWide(name), std::string("old ") + name);
        entries.push_back(FixtureEntry(name));
    }
    // An orderly close: a reset may drop bytes the client has not read yet.
    entries[2].url = ServerAddress() + "/_close/300/5000/";
    RunLog log = Run(PublishManifest("five", ManifestText(entries)));

    // The failed file is reported with its result, and the entries after it get no report at all.
    EXPECT_EQ(DownloadsOf(log), (Downloads{{"a.txt", 0}, {"b.txt", 0}, {"c.txt", 2}}));
    EXPECT_EQ(Get(L"a.txt"), Payload("a.txt"));
    EXPECT_EQ(Get(L"b.txt"), Payload("b.txt"));
    for (const char* name : {"c.txt", "d.txt", "e.txt"})
        EXPECT_EQ(Get(Utf8ToWide(name)), std::string("old ") + name);
    // The 300 bytes are less than one chunk and are written all the same before the closed
    // connection is noticed.
    EXPECT_EQ(Get(L"temp.pak").size(), 300u) << "the broken download's archive stays as it was left";
    EXPECT_FALSE(Requested("/files/d.txt"));
}

TEST_F(ManifestRun, RejectedContentKeepsTheOldFileAndTheLoopGoesOn)
{
    const std::wstring thai = L"th\x0E01.txt";  // no counterpart in code page 936
    Put(L"a.txt", "old a");
    Put(L"b.txt", "old b");
    Put(thai, "present");
    Put(L"broken.txt", "old broken");
    Put(L"e.txt", "old e");
    ::CreateDirectoryW(T(L"bin").c_str(), nullptr);

    // Same digest in capital letters. The archive is intact, yet the old a.txt stays, so digests
    // are compared with regard to case.
    Entry upper = FixtureEntry("a.txt");
    for (char& c : upper.md5)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    // Without an MD5 element no downloaded content can match, so the file is fetched and then
    // rejected.
    Entry noMd5 = FixtureEntry("b.txt");
    noMd5.withMd5 = false;
    Entry noDigest = FixtureEntry("a.txt");  // its file's digest cannot be taken: unchanged
    noDigest.name = WideToUtf8(thai);
    noDigest.withMd5 = false;
    // Dir and name are joined as plain text, so "bin" and "temp.pak" give "bintemp.pak" beside the
    // folder instead of a file inside it.
    Entry dirWithoutSeparator = FixtureEntry("g.dll", "bin");
    std::vector<Entry> entries = {upper, noMd5, noDigest, FixtureEntry("broken.txt"), dirWithoutSeparator,
                                  FixtureEntry("e.txt")};
    RunLog log = Run(PublishManifest("rejected", ManifestText(entries)));

    // Each result is 0 although most of these files are not replaced. The reports tell how the
    // transfer went, and a rejected digest or archive shows only in the files.
    EXPECT_EQ(DownloadsOf(log), (Downloads{{"a.txt", 0}, {"b.txt", 0}, {"broken.txt", 0}, {"g.dll", 0}, {"e.txt", 0}}));
    struct Kept {
        const wchar_t* file;
        const char* content;
    } kept[] = {{L"a.txt", "old a"}, {L"b.txt", "old b"}, {thai.c_str(), "present"}, {L"broken.txt", "old broken"}};
    for (const Kept& k : kept) {
        EXPECT_EQ(Get(k.file), k.content);
        // The unpacked file is removed again when its content is rejected.
        EXPECT_FALSE(Has(std::wstring(k.file) + L".tmp"));
    }
    EXPECT_FALSE(Has(L"temp.pak"));
    // Dir "bin" runs into the name: the archive lands beside bin, unpacks into bin, and no
    // file of the expected unpacked name appears, so nothing is replaced.
    EXPECT_FALSE(Has(L"bintemp.pak"));
    EXPECT_FALSE(Has(L"bing.dll"));
    EXPECT_FALSE(Has(L"bin\\g.dll"));
    EXPECT_EQ(Get(L"bin\\g.dll.tmp"), Payload("g.dll"));
    EXPECT_EQ(Get(L"e.txt"), Payload("e.txt")) << "the loop went on to the last entry";
}

TEST_F(ManifestRun, TextOrCdataInsideUpdateFilesIsAnEmptyEntryThatEndsTheLoop)
{
    // Both nodes stand between the two File elements. Each is taken as an entry with empty fields,
    // whose empty address fails with 1, and that failure keeps b.txt from being fetched.
    for (const char* node : {"stray text", "<![CDATA[stray]]>"}) {
        SCOPED_TRACE(node);
        ScratchDir target(L"engine");
        Entry b = FixtureEntry("b.txt");
        std::string xml = ManifestText({FixtureEntry("a.txt"), b}, node);
        RunLog log = RunEngine(PublishManifest("node", xml), target.path());

        EXPECT_EQ(DownloadsOf(log), (Downloads{{"a.txt", 0}, {"", 1}}));
        // b.txt is in the total although it is never reached, because the sum is made before the
        // loop starts. The empty entry adds nothing to it.
        EXPECT_EQ(log.reports[1].total, std::stoi(ArchiveSize("a.txt")) + std::stoi(b.length));
        EXPECT_EQ(ReadFileBytes(target / L"a.txt"), Payload("a.txt"));
        EXPECT_FALSE(FileExists(target / L"b.txt"));
    }
}

TEST_F(ManifestRun, EntriesLeadingOutsideTheTargetAreSkipped)
{
    ScratchDir scratch(L"escape");
    // The target lies one level down, next to a folder with a real a.txt. A path that escaped by
    // one step would therefore hit an existing file, and the change would be seen.
    std::wstring target = scratch / L"target";
    std::wstring outside = scratch / L"outside";
    ::CreateDirectoryW(target.c_str(), nullptr);
    ::CreateDirectoryW(outside.c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(outside + L"\\a.txt", "outside a"));

    std::string outsideUtf8 = WideToUtf8(outside);
    // Dir and name have to be judged together. In the third case "." and "./outside/a.txt" look
    // harmless apart, but joined they give "../outside/a.txt".
    struct Escape {
        const char* dir;
        std::string name;
    } escapes[] = {
        {"..\\outside\\", "a.txt"},      {"", "../outside/a.txt"},     {".", "./outside/a.txt"},
        {"sub\\..\\..\\outside\\", "a.txt"}, {"\\..\\outside\\", "a.txt"}, {"/", "a.txt"},
        {"", "\\a.txt"},                 {"", outsideUtf8 + "\\a.txt"}, {"..\\", "outside\\a.txt"},
    };
    std::vector<Entry> entries;
    for (const Escape& e : escapes) {
        Entry entry = FixtureEntry("a.txt", e.dir);
        entry.name = e.name;
        entries.push_back(entry);
    }
    // A proper entry at the end shows that skipped ones do not end the loop, unlike a failed
    // download.
    entries.push_back(FixtureEntry("e.txt"));
    RunLog log = RunEngine(PublishManifest("escape", ManifestText(entries)), target);

    EXPECT_EQ(DownloadsOf(log), (Downloads{{"e.txt", 0}}));
    // The skipped entries are left out of the total as well, though each carries the length of
    // a.txt.
    EXPECT_EQ(log.reports[1].total, std::stoi(ArchiveSize("e.txt")));
    EXPECT_EQ(ReadFileBytes(outside + L"\\a.txt"), "outside a");
    EXPECT_EQ(FilesBelow(outside), std::vector<std::wstring>{L"a.txt"});
    EXPECT_EQ(FilesBelow(scratch.path()).size(), 3u) << "outside\\a.txt, target\\e.txt, target\\update.xml";
    EXPECT_FALSE(Requested("outside"));
}

TEST(LeadsOutsideTarget, ResolvesDotStepsAndJoinOfDirAndName)
{
    ScratchDir scratch(L"resolve");
    const std::wstring& t = scratch.path();
    // What counts is where the joined path ends up, not whether it contains dot steps: "a\\" with
    // "..\\x" resolves to x inside the target, while "a\\" with "..\\..\\x" ends one level above
    // it. Rooted paths, names with a colon and device names such as CON or nul.txt are outside
    // wherever they stand.
    struct Case {
        const wchar_t* dir;
        const wchar_t* name;
        bool outside;
    } cases[] = {
        {L"", L"a.txt", false},       {L"bin\\", L"a.dll", false},    {L"bin", L"a.dll", false},
        {L"a/b/", L"c", false},       {L"a\\..\\", L"x", false},      {L".\\", L"x", false},
        {L"", L"sub/../x", false},    {L"", L"", false},              {L"a\\", L"..\\x", false},
        {L"..\\", L"x", true},        {L"../", L"x", true},           {L".", L"./x", true},
        {L"a\\", L"..\\..\\x", true}, {L"", L"..", true},             {L"a\\..\\..\\t\\", L"x", true},
        {L"\\", L"x", true},          {L"/x/", L"y", true},           {L"", L"\\x", true},
        {L"C:\\", L"x", true},        {L"", L"C:x", true},            {L"", L"x:y", true},
        {L"...\\", L"x", true},       {L"", L".. \\x", true},         {L"a\\", L"...", false},
        {L"", L"CON", true},          {L"sub\\", L"nul.txt", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeadsOutsideTarget(t, c.dir, c.name), c.outside) << "dir '" << WideToUtf8(c.dir)
                                                                   << "' name '" << WideToUtf8(c.name) << "'";
}

TEST_F(ManifestRun, FilesHeldOpenAreFetchedAndAFileInUseStaysBesideItsUpdate)
{
    Put(L"b.txt", Payload("b.txt"));  // unchanged, but held open for writing
    Put(L"c.txt", "old c");           // held open for reading without delete sharing
    // b.txt has the right content, but while this write handle is open the engine does not find it
    // unchanged and downloads it.
    UniqueFileHandle writer(::CreateFileW(T(L"b.txt").c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    // Shares reading but neither writing nor deleting, so c.txt can be compared with its digest
    // but not replaced. Its download still reports 0, and the new content stays in c.txt.tmp.
    UniqueFileHandle reader(::CreateFileW(T(L"c.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(writer.valid());
    ASSERT_TRUE(reader.valid());
    RunLog log = Run(PublishManifest("inuse", ManifestText({FixtureEntry("b.txt"), FixtureEntry("c.txt")})));
    // Both handles are closed before the files are read back.
    writer.reset();
    reader.reset();

    EXPECT_EQ(DownloadsOf(log), (Downloads{{"b.txt", 0}, {"c.txt", 0}}));
    EXPECT_EQ(Get(L"c.txt"), "old c");
    EXPECT_EQ(Get(L"c.txt.tmp"), Payload("c.txt"));
    EXPECT_FALSE(Has(L"temp.pak"));
}

TEST_F(ManifestRun, LengthIsReadAsLeadingDecimalDigits)
{
    Entry a = FixtureEntry("a.txt"), b = FixtureEntry("b.txt"), c = FixtureEntry("c.txt");
    // A leading blank is skipped, reading stops at the first character that is not a digit, text
    // without digits gives 0 and a minus sign counts. The total is therefore 42 + 0 - 5 = 37.
    a.length = " 42abc";
    b.length = "abc";
    c.length = "-5";
    RunLog log = Run(PublishManifest("length", ManifestText({a, b, c})));

    // A wrong Length affects the total alone: all three files are still downloaded.
    EXPECT_EQ(DownloadsOf(log).size(), 3u);
    EXPECT_EQ(log.reports[1].total, 37);
    EXPECT_EQ(CUpdateEngine::Instance()->TotalBytes(), 37);
}

TEST_F(ManifestRun, CutOffManifestUsesTheEntriesBeforeTheCut)
{
    std::string xml = ManifestText({FixtureEntry("a.txt"), FixtureEntry("b.txt"), FixtureEntry("c.txt")});
    // The first "c.txt" in the text is the third Name, and three characters of it are kept. The
    // parser still delivers an entry called "c.t", and as it has no Url its download fails with 1.
    xml = xml.substr(0, xml.find("c.txt") + 3);  // ends inside the third Name
    RunLog log = Run(PublishManifest("cut", xml));

    EXPECT_EQ(DownloadsOf(log), (Downloads{{"a.txt", 0}, {"b.txt", 0}, {"c.t", 1}}));
    EXPECT_EQ(Get(L"a.txt"), Payload("a.txt"));
    EXPECT_EQ(Get(L"b.txt"), Payload("b.txt"));
}

TEST_F(ManifestRun, WithoutAFetchedManifestTheRunEndsWithOneDoneReport)
{
    // A failed fetch does not stop the run: the engine goes on with whatever update.xml lies in
    // the target. In the third case the server answers 404, the older manifest is left untouched,
    // and its a.txt is downloaded.
    struct Case {
        const char* what;
        std::wstring base;
        int fetchResult;
        bool staleManifest;
        Downloads downloads;
    } cases[] = {
        {"not on the server", Utf8ToWide(ServerAddress() + "/nothing"), 6, false, {}},
        {"empty base address", L"", 1, false, {}},
        {"left by an earlier run", Utf8ToWide(ServerAddress() + "/nothing"), 6, true, {{"a.txt", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir target(L"engine");
        if (c.staleManifest) {
            ASSERT_TRUE(WriteFileBytes(target / L"update.xml", ManifestText({FixtureEntry("a.txt")})));
        }
        int before = static_cast<int>(std::time(nullptr));
        RunLog log = RunEngine(c.base, target.path());

        EXPECT_EQ(DownloadsOf(log), c.downloads);
        EXPECT_EQ(log.reports.front().result, c.fetchResult);
        EXPECT_EQ(FileExists(target / L"a.txt"), c.staleManifest);
        // Even without a manifest the run sets both counts to 0 and takes a new start time, so no
        // figures of an earlier run remain.
        if (!c.staleManifest) {
            EXPECT_EQ(CUpdateEngine::Instance()->TotalBytes(), 0);
            EXPECT_EQ(CUpdateEngine::Instance()->DoneBytes(), 0);
            EXPECT_GE(CUpdateEngine::Instance()->StartTime(), before);
        }
    }
}

}  // namespace
