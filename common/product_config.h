// What each program takes from config.db.
#pragma once

#include <string>

// update: reads appDirA\config.db and asks the key library for the base address.
// True when end_option[2].update_options is not null and product_param.main_process and
// relate_url.user_agreement are strings. Values are stored in the order mainProcess,
// agreementUrl, updateUrl; those stored before a failure keep their new values.
bool LoadUpdateConfig(const std::string& appDirA, std::wstring& mainProcess,
                      std::wstring& agreementUrl, std::wstring& updateUrl);

// The uninstaller's five product_param strings.
struct ProductParam {
    std::wstring mainProcess;
    std::wstring productName;
    std::wstring companyName;
    std::wstring companySign;
    std::wstring productSign;
};

// Reads main_process, product_name, company_name, product_sign, company_sign in that order
// from the UTF-8 JSON text, stopping silently at the first that is missing or no string.
void ReadProductParam(const std::string& utf8Text, ProductParam& out);
