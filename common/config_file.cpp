// Reading and shifting config.db bytes, and the text pipeline towards JSON.
#include "common/config_file.h"

#include "common/text_convert.h"

#include <share.h>

#include <cstdio>
#include <exception>
#include <memory>

// Takes configuration bytes from disk to parsed JSON. The stored bytes are read and shifted back
// first, then converted from the code page to UTF-8 through wide text, then parsed; the parser
// expects UTF-8, so the conversion has to come before it.
bool ReadConfigFile(const std::string& path, std::string& text)
{
    try {
        std::string bytes;
        // _fsopen with _SH_DENYNO keeps other readers and writers free.
        std::unique_ptr<FILE, int (*)(FILE*)> file(_fsopen(path.c_str(), "rb", _SH_DENYNO), &std::fclose);
        if (file) {
            char chunk[4096];
            size_t n;
            while ((n = std::fread(chunk, 1, sizeof(chunk), file.get())) > 0)
                bytes.append(chunk, n);
        }
        // The subtraction wraps mod 256: a stored 0x05 gives 0x05 - 0x17 = -0x12, kept as 0xEE.
        for (char& c : bytes)
            c = static_cast<char>(static_cast<unsigned char>(c) - kConfigByteShift);
        text.swap(bytes);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string EncodeConfigBytes(const std::string& plain)
{
    std::string out(plain);
    for (char& c : out)
        c = static_cast<char>(static_cast<unsigned char>(c) + kConfigByteShift);
    return out;
}

std::string ConfigTextToUtf8(const std::string& decoded) { return WideToUtf8(AnsiToWide(decoded)); }

nlohmann::json ParseConfigJson(const std::string& utf8) { return nlohmann::json::parse(utf8); }
