// In-memory zip reader over zlib's raw inflate.
#include "platform/kit/zip_archive.h"

#include <zlib.h>

#include <cstring>
#include <new>

namespace {

// Reads zip entries from a buffer that the caller keeps alive. Open finds the end record, walks
// the central directory and copies its records into m_entries. Read looks a name up there and
// passes the entry to Extract, which follows the offset to the local header, then copies or
// inflates the data and compares its checksum. Offsets and lengths taken from the archive go
// through InBounds before the bytes behind them are read.
const uint32_t kEndOfCentralDir = 0x06054b50;
const uint32_t kCentralHeader = 0x02014b50;
const uint32_t kLocalHeader = 0x04034b50;
const size_t kEndRecordSize = 22;
const size_t kCentralHeaderSize = 46;
const size_t kLocalHeaderSize = 30;
// Skin files are small; nothing larger is inflated.
const uint32_t kMaxEntrySize = 64u * 1024 * 1024;

uint16_t Get16(const unsigned char* p)
{
    // Zip numbers are little-endian: the bytes 34 12 give 0x1234.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Get32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// [offset, offset + length) inside a buffer of `size` bytes, without overflow.
bool InBounds(size_t size, size_t offset, size_t length)
{
    // Subtracting after the first test can't wrap, while offset + length could. Size 100, offset
    // 90, length 20 fails because 20 > 10.
    return offset <= size && length <= size - offset;
}

// Only ASCII letters and backslashes change, so the other bytes of a UTF-8 name stay as they are.
std::string Normalised(const std::string& name)
{
    std::string s = name;
    for (char& c : s) {
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

}  // namespace

bool CZipArchive::Open(const unsigned char* data, size_t size)
{
    // Reset first, so a failed Open leaves the archive closed even if it was open before.
    m_data = nullptr;
    m_size = 0;
    m_entries.clear();
    if (data == nullptr || size < kEndRecordSize)
        return false;

    // The end record sits in the last 22 + 65535 (comment) bytes.
    size_t lowest = size > kEndRecordSize + 0xFFFF ? size - kEndRecordSize - 0xFFFF : 0;
    size_t end = size - kEndRecordSize;
    bool found = false;
    // Searches backwards, so the signature nearest the end wins. Starting at end + 1 and
    // decrementing in the test visits both end and lowest without the unsigned index wrapping
    // below 0.
    for (size_t pos = end + 1; pos-- > lowest;) {
        if (Get32(data + pos) == kEndOfCentralDir) {
            end = pos;
            found = true;
            break;
        }
    }
    if (!found)
        return false;

    const unsigned char* rec = data + end;
    size_t count = Get16(rec + 10);
    size_t dirSize = Get32(rec + 12);
    size_t dirOffset = Get32(rec + 16);
    if (!InBounds(size, dirOffset, dirSize))
        return false;

    // Collected locally and moved into the members only when the whole directory has parsed.
    std::vector<Entry> entries;
    size_t pos = dirOffset;
    size_t dirEnd = dirOffset + dirSize;
    for (size_t i = 0; i < count; ++i) {
        // The fixed 46 bytes are checked first because the three lengths are read from them; the
        // second check covers the full record. Passing dirEnd as the size keeps records inside the
        // directory.
        if (!InBounds(dirEnd, pos, kCentralHeaderSize))
            return false;
        const unsigned char* h = data + pos;
        if (Get32(h) != kCentralHeader)
            return false;
        size_t nameLen = Get16(h + 28), extraLen = Get16(h + 30), commentLen = Get16(h + 32);
        size_t total = kCentralHeaderSize + nameLen + extraLen + commentLen;
        if (!InBounds(dirEnd, pos, total))
            return false;
        Entry e;
        e.method = Get16(h + 10);
        e.crc = Get32(h + 16);
        e.compressedSize = Get32(h + 20);
        e.size = Get32(h + 24);
        e.localOffset = Get32(h + 42);
        e.name.assign(reinterpret_cast<const char*>(h + kCentralHeaderSize), nameLen);
        entries.push_back(std::move(e));
        pos += total;
    }
    m_data = data;
    m_size = size;
    m_entries = std::move(entries);
    return true;
}

std::vector<std::string> CZipArchive::Names() const
{
    std::vector<std::string> names;
    for (const Entry& e : m_entries)
        names.push_back(e.name);
    return names;
}

const CZipArchive::Entry* CZipArchive::Find(const std::string& name) const
{
    // The exact pass comes first, so entries that differ only in case can each be reached by their
    // stored name.
    for (const Entry& e : m_entries) {
        if (e.name == name)
            return &e;
    }
    std::string wanted = Normalised(name);
    // If several names match loosely, the first in directory order is taken.
    for (const Entry& e : m_entries) {
        if (Normalised(e.name) == wanted)
            return &e;
    }
    return nullptr;
}

bool CZipArchive::Read(const std::string& name, std::string& bytes) const
{
    // Cleared before any check, so a failed read doesn't leave the caller's earlier content
    // behind.
    bytes.clear();
    if (m_data == nullptr || name.empty())
        return false;
    const Entry* e = Find(name);
    return e != nullptr && Extract(*e, bytes);
}

bool CZipArchive::Extract(const Entry& e, std::string& bytes) const
{
    if (!InBounds(m_size, e.localOffset, kLocalHeaderSize))
        return false;
    const unsigned char* h = m_data + e.localOffset;
    if (Get32(h) != kLocalHeader)
        return false;
    // Encrypted entries cannot be read.
    if (Get16(h + 6) & 1)
        return false;
    // The name and extra lengths come from the local header, as its extra field may differ from
    // the directory's. Offset 100 with a name of 8 and no extra field puts the data at 138.
    size_t dataOffset = static_cast<size_t>(e.localOffset) + kLocalHeaderSize + Get16(h + 26) + Get16(h + 28);
    if (!InBounds(m_size, dataOffset, e.compressedSize))
        return false;
    const unsigned char* src = m_data + dataOffset;

    if (e.method == 0) {
        // Stored data is copied as it is, so the bounds check on compressedSize covers the copy
        // only if both sizes agree.
        if (e.compressedSize != e.size)
            return false;
        bytes.assign(reinterpret_cast<const char*>(src), e.size);
    } else if (e.method == 8) {
        // A size that deflate cannot reach from this input is a lie of the directory;
        // it must not decide how much memory is taken.
        if (e.size / 1032 > e.compressedSize || e.size > kMaxEntrySize)
            return false;
        // A size within the limits can still be more than memory allows; that counts as an
        // unreadable entry.
        try {
            bytes.assign(e.size, '\0');
        } catch (const std::bad_alloc&) {
            return false;
        }
        unsigned char spare = 0;
        z_stream zs;
        std::memset(&zs, 0, sizeof(zs));
        // Negative window bits select raw deflate, since zip entries carry no zlib header.
        if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
            return false;
        zs.next_in = const_cast<Bytef*>(src);
        zs.avail_in = e.compressedSize;
        // An empty entry still needs a valid output pointer for inflate; avail_out stays 0, so
        // spare is not written.
        zs.next_out = bytes.empty() ? &spare : reinterpret_cast<Bytef*>(&bytes[0]);
        zs.avail_out = e.size;
        int rc = inflate(&zs, Z_FINISH);
        // Both tests are needed: a stream longer than e.size doesn't reach its end, and a shorter
        // one ends with a smaller total.
        bool ok = rc == Z_STREAM_END && zs.total_out == e.size;
        // Runs before the result is examined so that zlib's state is released on either path.
        inflateEnd(&zs);
        if (!ok) {
            bytes.clear();
            return false;
        }
    } else {
        return false;
    }
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    // Applies to stored and inflated data alike; damaged content is discarded, not handed over.
    if (crc != e.crc) {
        bytes.clear();
        return false;
    }
    return true;
}
