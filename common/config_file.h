// config.db: one JSON text in the system code page, every byte stored as its value plus
// kConfigByteShift (mod 256). Nothing in the programs writes it; tools/make_config_db does.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

constexpr unsigned char kConfigByteShift = 0x17;

// Reads the whole file (binary, shared) and undoes the shift. A missing, unopenable or
// empty file gives true with empty text; only an exception while reading gives false,
// and text then keeps its old content.
bool ReadConfigFile(const std::string& path, std::string& text);

// Shifts plain bytes the way config.db stores them.
std::string EncodeConfigBytes(const std::string& plain);

// The text pipeline: system code page -> wide -> UTF-8.
std::string ConfigTextToUtf8(const std::string& decoded);

// Parses the UTF-8 text as exactly one JSON value; throws nlohmann's parse_error.
nlohmann::json ParseConfigJson(const std::string& utf8);
