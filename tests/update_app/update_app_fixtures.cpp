// The shared layout pieces of the update.exe tests.
#include "tests/update_app/update_app_fixtures.h"

#include "common/text_convert.h"
#include "tests/support/http_test_server.h"

using namespace testing_support;

// Builds the manifest and configuration texts that the tests serve or store, and counts what the
// test server recorded.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement containing from is not
    // replaced again: "a" to "aa" turns "aa" into "aaaa".
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

std::string UpdateConfigJson(const std::wstring& product, const std::wstring& baseUrl)
{
    return R"({"product_param": {"main_process": ")" + WideToUtf8(product) + R"("},
        "relate_url": {"user_agreement": "http://127.0.0.1:1/agreement"},
        "end_option": [{}, {}, {"update_options": 1, "update_url": ")" +
           WideToUtf8(baseUrl) + R"("}]})";
}

int CountRequests(const std::string& part)
{
    int count = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const RecordedRequest& request : HttpServerRequests())
        count += request.requestLine.find(part) != std::string::npos;
    return count;
}
