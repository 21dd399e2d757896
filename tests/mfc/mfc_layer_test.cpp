// The address parse and the local file of the Internet/file classes.
#include "platform/mfc/mfc.h"

#include "common/text_convert.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Each row gives one address and the four values expected from it. Where the address names no
// port, the scheme supplies it: 80, 443 or 21.
TEST(AfxParseURL, SplitsCanonicalAddresses)
{
    struct Case {
        const wchar_t* url;
        DWORD service;
        const wchar_t* server;
        const wchar_t* object;
        INTERNET_PORT port;
    } cases[] = {
        {L"http://example.test/dir/update.xml", INTERNET_SERVICE_HTTP, L"example.test",
         L"/dir/update.xml", 80},
        {L"http://127.0.0.1:8080/a.dll", INTERNET_SERVICE_HTTP, L"127.0.0.1", L"/a.dll", 8080},
        {L"http://example.test", INTERNET_SERVICE_HTTP, L"example.test", L"/", 80},
        {L"HTTP://Example.test/A", INTERNET_SERVICE_HTTP, L"Example.test", L"/A", 80},
        // Browser mode: unsafe characters escaped, dot steps removed, the query left alone.
        {L"http://h/my file.xml", INTERNET_SERVICE_HTTP, L"h", L"/my%20file.xml", 80},
        {L"http://h/a/./b/../c.xml", INTERNET_SERVICE_HTTP, L"h", L"/a/c.xml", 80},
        {L"http://h/a.cgi?p=../x&q=1", INTERNET_SERVICE_HTTP, L"h", L"/a.cgi?p=../x&q=1", 80},
        {L"http://h/x%41y", INTERNET_SERVICE_HTTP, L"h", L"/x%41y", 80},  // not unescaped
        {L"https://h/x", AFX_INET_SERVICE_HTTPS, L"h", L"/x", 443},
        {L"ftp://h/x", INTERNET_SERVICE_FTP, L"h", L"/x", 21},
    };
    for (const Case& c : cases) {
        // Puts the address into failure messages, because the comparisons below print only the
        // differing values.
        SCOPED_TRACE(WideToUtf8(c.url));
        DWORD service = 0;
        std::wstring server, object;
        INTERNET_PORT port = 0;
        // Stops at the first refused address, as its outputs would mean nothing.
        ASSERT_TRUE(AfxParseURL(c.url, service, server, object, port));
        EXPECT_EQ(service, c.service);
        EXPECT_EQ(server, c.server);
        EXPECT_EQ(object, c.object);
        EXPECT_EQ(port, c.port);
    }
}

// A refusal must also set the service to the unknown value, so a caller that reads it after false
// finds no real service there.
TEST(AfxParseURL, RefusesWhatIsNoAddressAndNamesOtherSchemes)
{
    for (const wchar_t* url : {L"", L"/update.xml", L"update.xml"}) {
        SCOPED_TRACE(WideToUtf8(url));
        DWORD service = 0;
        std::wstring server, object;
        INTERNET_PORT port = 0;
        EXPECT_FALSE(AfxParseURL(url, service, server, object, port));
        EXPECT_EQ(service, static_cast<DWORD>(AFX_INET_SERVICE_UNK));
    }
    DWORD service = 0;
    std::wstring server, object;
    INTERNET_PORT port = 0;
    EXPECT_FALSE(AfxParseURL(nullptr, service, server, object, port));
    // Either answer is accepted for a file address; only if it is parsed must the service be the
    // file one.
    if (AfxParseURL(L"file:///C:/x.txt", service, server, object, port)) {
        EXPECT_EQ(service, static_cast<DWORD>(AFX_INET_SERVICE_FILE));
    }
}

// Holds no share flag, and the tests below expect that to mean exclusive use.
const UINT kCreateWrite = CFile::modeCreate | CFile::modeWrite;

TEST(CFile, CreateWriteTruncatesAndSharesWithNobody)
{
    ScratchDir scratch(L"cfile");
    const std::wstring path = scratch / L"out.bin";
    ASSERT_TRUE(WriteFileBytes(path, "a much longer old content"));
    {
        // The inner block ends the life of both handles before the file is read back.
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), kCreateWrite));
        // No other opener while it is open, not even a reader.
        UniqueFileHandle other(::CreateFileW(path.c_str(), GENERIC_READ,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_EXISTING, 0, nullptr));
        EXPECT_FALSE(other.valid());
        // Three bytes over 25 old ones: without truncation the tail of the old text would still
        // follow "new".
        file.Write("new", 3);
        file.Close();
        file.Close();  // a closed file closes without complaint
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_EQ(ReadFileBytes(path), "new");

    // A second create while the first holds it fails and tells why.
    CFile first, second;
    ASSERT_TRUE(first.Open(path.c_str(), kCreateWrite));
    // Starts as "no error", so the cause and system code checked below must come from the failed
    // Open.
    CFileException error(CFileException::none, 0);
    EXPECT_FALSE(second.Open(path.c_str(), kCreateWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    EXPECT_EQ(error.m_lOsError, static_cast<LONG>(ERROR_SHARING_VIOLATION));
}

// Tests both sides of the limit with one path: 259 characters open, and one more is refused.
TEST(CFile, OpenRefusesPathsOfMaxPathOrMore)
{
    ScratchDir scratch(L"cfile");
    std::wstring path = scratch.path() + L"\\";
    // Takes the scratch path to be shorter than 259 characters, as the subtraction is unsigned.
    path += std::wstring(MAX_PATH - 1 - path.size(), L'n');  // 259 characters: fine
    CFile file;
    CFileException error(CFileException::none, 0);
    EXPECT_TRUE(file.Open(path.c_str(), kCreateWrite, &error));
    file.Close();
    // Now 260 characters, which leaves no room in MAX_PATH for the closing null.
    path += L"n";
    EXPECT_FALSE(file.Open(path.c_str(), kCreateWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::badPath);
    // The refusal must come without a file being created.
    EXPECT_FALSE(FileExists(path));
}

TEST(CFile, FailedWriteThrowsAHeapFileException)
{
    ScratchDir scratch(L"cfile");
    const std::wstring path = scratch / L"ro.bin";
    ASSERT_TRUE(WriteFileBytes(path, "keep"));
    CFile file;
    // Opened for reading only, so the system refuses the write below with access denied.
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone));
    // Stays -1 if Write throws nothing, and the check after the handler then fails.
    int cause = -1;
    try {
        file.Write("x", 1);
    } catch (CFileException* e) {
        cause = e->m_cause;
        EXPECT_EQ(e->m_strFileName, path);
        EXPECT_TRUE(e->m_bAutoDelete);
        // The exception is caught by pointer, so the handler has to free it. This comes last
        // because its fields are gone afterwards; the cause was copied out before.
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::accessDenied);
    file.Close();
    EXPECT_EQ(ReadFileBytes(path), "keep");
}

}  // namespace
