// update's configuration load and the uninstaller's product_param reading.
#include "common/product_config.h"

#include "common/config_file.h"
#include "common/dovex_library.h"
#include "common/text_convert.h"

#include <exception>

bool LoadUpdateConfig(const std::string& appDirA, std::wstring& mainProcess,
                      std::wstring& agreementUrl, std::wstring& updateUrl)
{
    try {
        std::string text;
        if (!ReadConfigFile(appDirA + "\\config.db", text))
            return false;
        text = ConfigTextToUtf8(text);
        nlohmann::json root = ParseConfigJson(text);

        // Non-const access on purpose: a null value acts as an empty object or array,
        // a missing member reads as null and a short array is padded with nulls.
        if (root["end_option"][2]["update_options"].is_null())
            return false;
        mainProcess = Utf8ToWide(root["product_param"]["main_process"].get<std::string>());
        agreementUrl = Utf8ToWide(root["relate_url"]["user_agreement"].get<std::string>());

        CDovexLibrary library;
        char buffer[512] = {};
        if (library.m_pfnGetUpdateUrl)
            library.m_pfnGetUpdateUrl(text.c_str(), buffer);
        // The library is trusted for 511 bytes plus NUL; never read past the buffer.
        buffer[sizeof(buffer) - 1] = '\0';
        updateUrl = buffer[0] ? Utf8ToWide(buffer) : std::wstring();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void ReadProductParam(const std::string& utf8Text, ProductParam& out)
{
    try {
        nlohmann::json root = ParseConfigJson(utf8Text);
        nlohmann::json param = root["product_param"];
        out.mainProcess = Utf8ToWide(param["main_process"].get<std::string>());
        out.productName = Utf8ToWide(param["product_name"].get<std::string>());
        out.companyName = Utf8ToWide(param["company_name"].get<std::string>());
        out.productSign = Utf8ToWide(param["product_sign"].get<std::string>());
        out.companySign = Utf8ToWide(param["company_sign"].get<std::string>());
    } catch (const std::exception&) {
    }
}
