// CZipArchive: reads entries of a zip archive held in memory (stored and deflate),
// through the central directory. Every offset is checked against the buffer, so a
// malformed archive gives "not found" and never a read outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CZipArchive {
public:
    // The buffer must outlive the archive. False when no central directory is found.
    bool Open(const unsigned char* data, size_t size);
    bool IsOpen() const { return m_data != nullptr; }
    // Entry names as stored (UTF-8 or the archive's code page, bytes as they are).
    std::vector<std::string> Names() const;
    // Exact name first, then ASCII case-insensitively with '\' taken as '/'.
    bool Read(const std::string& name, std::string& bytes) const;

private:
    struct Entry {
        std::string name;
        uint16_t method = 0;
        uint32_t crc = 0;
        uint32_t compressedSize = 0;
        uint32_t size = 0;
        uint32_t localOffset = 0;
    };
    const Entry* Find(const std::string& name) const;
    bool Extract(const Entry& entry, std::string& bytes) const;

    const unsigned char* m_data = nullptr;
    size_t m_size = 0;
    std::vector<Entry> m_entries;
};
