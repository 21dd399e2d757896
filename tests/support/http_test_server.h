// The test HTTP server as a test sees it (tests/support/http_server.py, started around
// the test by with_http_server.sh): addresses, the served folder and the request record.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// One request as the server recorded it.
struct RecordedRequest {
    std::string requestLine;           // "GET /path HTTP/1.0"
    std::vector<std::string> headers;  // "Name: value", in the order received
    // Values of every header of that name (compared without case), in order.
    std::vector<std::string> Values(const std::string& name) const;
};

// TEST_HTTP_PORT; 0 when the test runs without the server.
int HttpServerPort();
// "http://127.0.0.1:<port>" followed by path.
std::wstring HttpServerUrl(const std::wstring& path);
// The folder the server serves files from (Windows form); written files appear at "/".
std::wstring HttpServerWwwDir();
// Writes bytes to HttpServerWwwDir() + "\" + relative path, making its folders.
bool ServeFile(const std::wstring& relativePath, const std::string& bytes);
std::vector<RecordedRequest> HttpServerRequests();
// A file in the server's folder that opens for writing but fails every write (disk full).
std::wstring HttpServerFullFile();
// TCP connections accepted so far, also those that sent no request.
int HttpServerConnections();
// The server's generated body: byte i is (i * 7 + 3) mod 256, for i from start.
std::string PatternBytes(size_t start, size_t count);

}  // namespace testing_support
