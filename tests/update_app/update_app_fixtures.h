// Pieces both update.exe test programs lay their runs out with: filling in the manifest
// templates, config.db's text and the server's request count.
#pragma once

#include <string>

// text with every from replaced by to.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);
// The UTF-8 JSON of an install's config.db: the product's program, an agreement address
// nothing answers and the server's baseUrl as the update address.
std::string UpdateConfigJson(const std::wstring& product, const std::wstring& baseUrl);
// Requests the test server recorded whose request line holds part.
int CountRequests(const std::string& part);
