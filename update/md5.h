// MD5 digest (RFC 1321) of bytes and of whole files, used to tell whether a file on disk
// matches its manifest entry.
#pragma once

#include <cstdint>
#include <string>

class CMd5 {
public:
    CMd5();

    // Adds length bytes to the message.
    void Update(const unsigned char* data, uint32_t length);
    // Digest of everything given so far as 32 lowercase hex digits. Finalises a copy, so
    // more bytes may follow and a later call covers them too.
    std::string HexDigest();

private:
    void Transform(const unsigned char* block);

    uint32_t m_state[4];
    uint32_t m_count[2];  // message bits modulo 2^64, low word first
    unsigned char m_buffer[64];
    unsigned char m_digest[16];
    bool m_bFinalized;
};

// Digest of the whole file at path (system code page) as 32 lowercase hex digits, or an
// empty string when the file cannot be opened for reading.
std::string FileMd5(const std::string& path);
