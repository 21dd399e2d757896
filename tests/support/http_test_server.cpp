// Reading the test HTTP server's port, folder and request record.
#include "tests/support/http_test_server.h"

#include "tests/support/test_support.h"

#include <windows.h>

#include <sstream>

namespace testing_support {

namespace {

// Read from the environment on each call; the www folder, the logs and the full file all hang
// below it.
std::wstring ServerDir()
{
    return DirFromEnv(L"TEST_HTTP_DIR");
}

// The casts matter because tolower is undefined for negative char values.
bool SameTextNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (::tolower(static_cast<unsigned char>(a[i])) != ::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

// Splits at the first colon, so "Host: a:80" gives "a:80". Lines without a colon are skipped, and
// a value of nothing but spaces comes back empty.
std::vector<std::string> RecordedRequest::Values(const std::string& name) const
{
    std::vector<std::string> values;
    for (const std::string& header : headers) {
        size_t colon = header.find(':');
        if (colon != std::string::npos && SameTextNoCase(header.substr(0, colon), name)) {
            size_t start = header.find_first_not_of(' ', colon + 1);
            values.push_back(start == std::string::npos ? std::string() : header.substr(start));
        }
    }
    return values;
}

int HttpServerPort()
{
    // _wtoi gives 0 for empty or non-numeric text.
    return _wtoi(EnvW(L"TEST_HTTP_PORT").c_str());
}

std::wstring HttpServerUrl(const std::wstring& path)
{
    return L"http://127.0.0.1:" + std::to_wstring(HttpServerPort()) + path;
}

std::wstring HttpServerWwwDir()
{
    return ServerDir() + L"\\www";
}

bool ServeFile(const std::wstring& relativePath, const std::string& bytes)
{
    std::wstring path = HttpServerWwwDir() + L"\\" + relativePath;
    // Starts at 3 to step over a root such as "C:\". For C:\s\www\a\b.bin it makes C:\s, C:\s\www
    // and C:\s\www\a; folders that already exist just make the call fail, which is ignored.
    for (size_t pos = path.find_first_of(L"\\/", 3); pos != std::wstring::npos;
         pos = path.find_first_of(L"\\/", pos + 1))
        ::CreateDirectoryW(path.substr(0, pos).c_str(), nullptr);
    return WriteFileBytes(path, bytes);
}

std::wstring HttpServerFullFile()
{
    return ServerDir() + L"\\full";
}

std::vector<RecordedRequest> HttpServerRequests()
{
    std::vector<RecordedRequest> requests;
    std::istringstream log(ReadFileBytes(ServerDir() + L"\\requests.log"));
    std::string line;
    RecordedRequest current;
    while (std::getline(log, line)) {
        // A blank line closes a record. Further blank lines add nothing, since the request line is
        // still empty.
        if (line.empty()) {
            if (!current.requestLine.empty())
                requests.push_back(current);
            current = RecordedRequest();
        } else if (current.requestLine.empty()) {
            current.requestLine = line;
        } else {
            current.headers.push_back(line);
        }
    }
    // A last record without its closing blank line is left out, so a half-written one is not
    // returned.
    return requests;
}

int HttpServerConnections()
{
    // Counts line ends, one per connection, so an unfinished last line does not count.
    std::string log = ReadFileBytes(ServerDir() + L"\\connections.log");
    int count = 0;
    for (char c : log)
        count += c == '\n';
    return count;
}

// Positions count from the start of the full body, so a part equals the same stretch of the whole:
// start 100 begins with 703 mod 256, which is 191.
std::string PatternBytes(size_t start, size_t count)
{
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(((start + i) * 7 + 3) & 0xFF);
    return bytes;
}

}  // namespace testing_support
