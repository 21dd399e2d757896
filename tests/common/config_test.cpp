// config.db decoding and update's configuration load, with the sample key library
// beside the test program.
#include "common/config_file.h"
#include "common/product_config.h"
#include "common/text_convert.h"
#include "platform/unique_handle.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace testing_support;
using nlohmann::json;

namespace {

// Checks how config.db is read and which JSON shapes the configuration loaders accept. Most cases
// start from one valid document, change a single thing in it, write it to a scratch directory and
// load it, so a differing result comes from that change. LoadPlain joins the writing and loading
// steps; LoadFrom alone serves tests that prepare the directory themselves or leave it empty.
// ReadProductParam is tested on the JSON text directly, without a file.
json GoodConfig()
{
    // The loader reads the element at index 2 of end_option, so the two empty objects before it
    // are needed to put the update settings in the right place.
    return json::parse(R"({
        "end_option": [{}, {}, {"update_options": 1, "update_url": "http://127.0.0.1:1/base"}],
        "product_param": {"main_process": "Brontavi.exe", "product_name": "Brontavi",
                          "company_name": "Co", "product_sign": "BrontaviSign", "company_sign": "cs"},
        "relate_url": {"user_agreement": "http://127.0.0.1:1/agreement"}
    })");
}

// The result and the three output strings of one load, kept together so that a test can also look
// at what a failed load left behind.
struct Loaded {
    bool ok;
    std::wstring mainProcess, agreementUrl, updateUrl;
};

Loaded LoadFrom(const ScratchDir& dir)
{
    Loaded r;
    r.ok = LoadUpdateConfig(WideToAnsi(dir.path()), r.mainProcess, r.agreementUrl, r.updateUrl);
    return r;
}

Loaded LoadPlain(const std::string& plainUtf8)
{
    ScratchDir dir(L"cfg");
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(WriteConfigDb(dir / L"config.db", plainUtf8));
    return LoadFrom(dir);
}

}  // namespace

TEST(ReadConfigFile, DecodesEveryByteAndTreatsMissingAsEmpty)
{
    ScratchDir dir(L"rcf");
    std::string plain;
    // All 256 byte values, zero included, so a decoder that stops at a zero byte or mishandles
    // some value is caught.
    for (int i = 0; i < 256; ++i)
        plain.push_back(static_cast<char>(i));
    ASSERT_TRUE(WriteConfigDbRaw(dir / L"config.db", plain));

    // The old content shows that the call replaces the string rather than appending to it or
    // leaving it alone.
    std::string text = "old";
    EXPECT_TRUE(ReadConfigFile(WideToAnsi(dir / L"config.db"), text));
    EXPECT_EQ(text, plain);

    text = "old";
    // A missing file counts as success with empty text, so a caller cannot tell it from an empty
    // file by the result.
    EXPECT_TRUE(ReadConfigFile(WideToAnsi(dir / L"missing.db"), text));
    EXPECT_EQ(text, "");

    // Held open for writing by another: still readable.
    UniqueFileHandle writer(::CreateFileW((dir / L"config.db").c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(writer.valid());
    // Windows refuses a second open that does not share the access already granted, so this passes
    // only if the reader allows others to write.
    EXPECT_TRUE(ReadConfigFile(WideToAnsi(dir / L"config.db"), text));
    EXPECT_EQ(text.size(), 256u);
}

TEST(LoadUpdateConfig, GoodFileGivesAllThreeValues)
{
    Loaded r = LoadPlain(GoodConfig().dump());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.mainProcess, L"Brontavi.exe");
    EXPECT_EQ(r.agreementUrl, L"http://127.0.0.1:1/agreement");
    EXPECT_EQ(r.updateUrl, L"http://127.0.0.1:1/base");
}

TEST(LoadUpdateConfig, FileShapes)
{
    struct Case {
        const char* name;
        std::string plain;
        bool ok;
    };
    std::string good = GoodConfig().dump();
    // White space after the root value is accepted but any other text is not, and valid JSON whose
    // root is not an object is refused.
    Case cases[] = {
        {"empty", "", false},
        {"trailing garbage", good + " x", false},
        {"trailing white space", good + " \r\n\t", true},
        {"root array", "[1,2,3]", false},
        {"root string", "\"text\"", false},
        {"root number", "42", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadPlain(c.plain).ok, c.ok) << c.name;

    ScratchDir dir(L"cfg");
    EXPECT_FALSE(LoadFrom(dir).ok) << "missing config.db";
    // Valid JSON stored without the encoding must fail, which shows that the decoding step is
    // really applied.
    ASSERT_TRUE(WriteFileBytes(dir / L"config.db", good));
    EXPECT_FALSE(LoadFrom(dir).ok) << "plain text without the shift";
}

TEST(LoadUpdateConfig, MemberRules)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*edit)(json&);
        bool ok;
    };
    // update_options has to be present and not null, but 0, false and an empty string all pass.
    // The names and the agreement address must be strings. An object with the key "2" does not
    // stand in for the third array element, and a missing update_url is the one absence that is
    // accepted.
    Case cases[] = {
        {"end_option missing", [](json& j) { j.erase("end_option"); }, false},
        {"end_option null", [](json& j) { j["end_option"] = nullptr; }, false},
        {"end_option object", [](json& j) { j["end_option"] = json::object({{"2", 1}}); }, false},
        {"end_option two elements", [](json& j) { j["end_option"].erase(2); }, false},
        {"third element null", [](json& j) { j["end_option"][2] = nullptr; }, false},
        {"third element string", [](json& j) { j["end_option"][2] = "x"; }, false},
        {"third element without update_options", [](json& j) { j["end_option"][2].erase("update_options"); }, false},
        {"update_options null", [](json& j) { j["end_option"][2]["update_options"] = nullptr; }, false},
        {"update_options 0", [](json& j) { j["end_option"][2]["update_options"] = 0; }, true},
        {"update_options false", [](json& j) { j["end_option"][2]["update_options"] = false; }, true},
        {"update_options empty", [](json& j) { j["end_option"][2]["update_options"] = ""; }, true},
        {"main_process missing", [](json& j) { j["product_param"].erase("main_process"); }, false},
        {"main_process null", [](json& j) { j["product_param"]["main_process"] = nullptr; }, false},
        {"main_process number", [](json& j) { j["product_param"]["main_process"] = 7; }, false},
        {"product_param array", [](json& j) { j["product_param"] = json::array({1}); }, false},
        {"user_agreement missing", [](json& j) { j["relate_url"].erase("user_agreement"); }, false},
        {"user_agreement null", [](json& j) { j["relate_url"]["user_agreement"] = nullptr; }, false},
        {"user_agreement number", [](json& j) { j["relate_url"]["user_agreement"] = 1; }, false},
        {"member name case", [](json& j) {
             // The value is copied under the other spelling before the right one is erased, so
             // only the case of the name differs.
             j["product_param"]["Main_process"] = j["product_param"]["main_process"];
             j["product_param"].erase("main_process");
         }, false},
        {"no update_url: empty base address", [](json& j) { j["end_option"][2].erase("update_url"); }, true},
    };
    for (const Case& c : cases) {
        // Each case edits its own fresh document, so changes do not add up from one case to the
        // next.
        json j = GoodConfig();
        c.edit(j);
        EXPECT_EQ(LoadPlain(j.dump()).ok, c.ok) << c.name;
    }
}

// Fixes the order of the load: main_process is stored before user_agreement is checked, and
// update_url is not stored once that check fails. Callers must therefore go by the result, not by
// whether a string is filled.
TEST(LoadUpdateConfig, ValuesStoredBeforeAFailureStay)
{
    json j = GoodConfig();
    j["relate_url"]["user_agreement"] = 5;
    Loaded r = LoadPlain(j.dump());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mainProcess, L"Brontavi.exe");
    EXPECT_EQ(r.agreementUrl, L"");
    EXPECT_EQ(r.updateUrl, L"");
}

TEST(LoadUpdateConfig, NonAsciiNamesAreReadInTheSystemCodePage)
{
    // The expected text depends on the system code page, so on a machine with another one the test
    // stops here with a clear failure.
    ASSERT_EQ(::GetACP(), 936u);
    json j = GoodConfig();
    j["product_param"]["main_process"] = "\xE4\xB8\xAD.exe";  // U+4E2D in UTF-8
    // Written as code page 936 (the way the file is meant to be): read back as U+4E2D.
    Loaded r = LoadPlain(j.dump());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.mainProcess, L"\x4E2D.exe");

    // The same UTF-8 bytes stored as they are: read as code page 936 characters instead.
    ScratchDir dir(L"cfg");
    ASSERT_TRUE(WriteConfigDbRaw(dir / L"config.db", j.dump()));
    Loaded raw = LoadFrom(dir);
    ASSERT_TRUE(raw.ok);
    // The two checks work together: the name is not the intended character, and it is exactly what
    // the system conversion makes of the raw UTF-8 bytes.
    EXPECT_NE(raw.mainProcess, L"\x4E2D.exe");
    EXPECT_EQ(raw.mainProcess, AnsiToWide("\xE4\xB8\xAD.exe"));
}

// Shows the reading order: main_process, product_name, company_name, product_sign, company_sign.
// The first key that is missing or not a string ends the reading, so without company_name both
// signs stay empty although the document has them.
TEST(ReadProductParam, StopsAtTheFirstMissingOrMistypedKey)
{
    struct Case {
        const char* name;
        void (*edit)(json&);
        const wchar_t* mainProcess;
        const wchar_t* productName;
        const wchar_t* companyName;
        const wchar_t* productSign;
        const wchar_t* companySign;
    };
    Case cases[] = {
        {"all present", [](json&) {}, L"Brontavi.exe", L"Brontavi", L"Co", L"BrontaviSign", L"cs"},
        {"main_process number", [](json& j) { j["product_param"]["main_process"] = 1; }, L"", L"", L"", L"", L""},
        {"no company_name", [](json& j) { j["product_param"].erase("company_name"); },
         L"Brontavi.exe", L"Brontavi", L"", L"", L""},
        {"no company_sign", [](json& j) { j["product_param"].erase("company_sign"); },
         L"Brontavi.exe", L"Brontavi", L"Co", L"BrontaviSign", L""},
        {"no product_param", [](json& j) { j.erase("product_param"); }, L"", L"", L"", L"", L""},
        {"root null", [](json& j) { j = nullptr; }, L"", L"", L"", L"", L""},
        {"root array", [](json& j) { j = json::array(); }, L"", L"", L"", L"", L""},
    };
    for (const Case& c : cases) {
        json j = GoodConfig();
        c.edit(j);
        // A new object for each case; with a reused one, values from an earlier case could hide a
        // field that was not read.
        ProductParam p;
        ReadProductParam(j.dump(), p);
        EXPECT_EQ(p.mainProcess, c.mainProcess) << c.name;
        EXPECT_EQ(p.productName, c.productName) << c.name;
        EXPECT_EQ(p.companyName, c.companyName) << c.name;
        EXPECT_EQ(p.productSign, c.productSign) << c.name;
        EXPECT_EQ(p.companySign, c.companySign) << c.name;
    }
    ProductParam p;
    // Text that does not parse must leave the fields empty, and no exception may reach the caller,
    // since that would fail the test.
    ReadProductParam("not json", p);
    EXPECT_EQ(p.mainProcess, L"");
}
