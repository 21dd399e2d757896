// The zip reader: stored and deflated entries, names, and malformed archives that must
// never make it read outside its buffer.
#include "platform/kit/zip_archive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds small zip archives in memory, byte by byte, and gives them to CZipArchive both whole and
// damaged. MakeZip writes each number through Put16 and Put32 and gets compressed bodies from
// RawDeflate. The tests then read entries back and compare them with the source data. For damaged
// archives a refusal is accepted, but wrong content is not.
void Put16(std::string& s, unsigned v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

// The low half goes first, as zip requires: 0x04034b50 comes out as the bytes 50 4B 03 04, which
// begin with "PK".
void Put32(std::string& s, unsigned long v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, (v >> 16) & 0xFFFF);
}

std::string RawDeflate(const std::string& data)
{
    z_stream zs;
    std::memset(&zs, 0, sizeof(zs));
    // Negative window bits give a bare deflate stream without the zlib header and checksum, the
    // form that zip entries of method 8 hold.
    deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The buffer covers the worst case, so a single deflate call with Z_FINISH can complete the
    // stream. It is cut to the real length afterwards.
    std::string out(deflateBound(&zs, data.size()) + 16, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

struct File {
    std::string name, data;
    bool deflate;
};

// A minimal zip writer: local headers, central directory, end record.
std::string MakeZip(const std::vector<File>& files, const std::string& comment = "")
{
    // Entries and directory grow side by side, and the directory is appended once all offsets are
    // known.
    std::string zip, dir;
    for (const File& f : files) {
        std::string body = f.deflate ? RawDeflate(f.data) : f.data;
        // Taken over the plain data, not the compressed body, because a reader checks it after
        // inflating.
        unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(f.data.data()), static_cast<uInt>(f.data.size()));
        // Must be read before the local header is added, since the directory points to the start
        // of that header.
        unsigned long offset = zip.size();
        Put32(zip, 0x04034b50);
        Put16(zip, 20);
        Put16(zip, 0);
        Put16(zip, f.deflate ? 8 : 0);
        Put32(zip, 0);
        Put32(zip, crc);
        Put32(zip, body.size());
        Put32(zip, f.data.size());
        Put16(zip, f.name.size());
        Put16(zip, 0);
        zip += f.name + body;

        Put32(dir, 0x02014b50);
        Put16(dir, 20);
        Put16(dir, 20);
        Put16(dir, 0);
        Put16(dir, f.deflate ? 8 : 0);
        Put32(dir, 0);
        Put32(dir, crc);
        Put32(dir, body.size());
        Put32(dir, f.data.size());
        Put16(dir, f.name.size());
        Put16(dir, 0);
        Put16(dir, 0);
        Put16(dir, 0);
        Put16(dir, 0);
        Put32(dir, 0);
        Put32(dir, offset);
        dir += f.name;
    }
    unsigned long dirOffset = zip.size();
    zip += dir;
    Put32(zip, 0x06054b50);
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, files.size());
    Put16(zip, files.size());
    Put32(zip, dir.size());
    Put32(zip, dirOffset);
    Put16(zip, comment.size());
    zip += comment;
    return zip;
}

const unsigned char* Bytes(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

std::string Layout()
{
    std::string s = "<Window size=\"600,400\">";
    for (int i = 0; i < 200; ++i)
        s += "<Label text=\"line " + std::to_string(i) + "\"/>";
    return s + "</Window>";
}

}  // namespace

TEST(KitZip, ReadsStoredAndDeflatedEntries)
{
    // The length is given because the data contains zero bytes, at which a plain C string would
    // end.
    const std::string png("\x89PNG\r\n\x1a\n\0\0binary", 16);
    std::string zip = MakeZip({{"update.xml", Layout(), true}, {"logo.png", png, false}, {"empty.txt", "", true}},
                              "archive comment");
    CZipArchive archive;
    ASSERT_TRUE(archive.Open(Bytes(zip), zip.size()));
    EXPECT_EQ(archive.Names(), (std::vector<std::string>{"update.xml", "logo.png", "empty.txt"}));
    std::string bytes;
    ASSERT_TRUE(archive.Read("update.xml", bytes));
    EXPECT_EQ(bytes, Layout());
    ASSERT_TRUE(archive.Read("logo.png", bytes));
    EXPECT_EQ(bytes, png);
    EXPECT_TRUE(archive.Read("empty.txt", bytes));
    EXPECT_TRUE(bytes.empty());
    // Names: exact first, then without regard to ASCII case.
    EXPECT_TRUE(archive.Read("LOGO.PNG", bytes));
    EXPECT_FALSE(archive.Read("missing.png", bytes));
    // An empty name must not match an entry, not even the one whose content is empty.
    EXPECT_FALSE(archive.Read("", bytes));
}

TEST(KitZip, RejectsCorruptContent)
{
    // The local header takes 30 bytes and the name 5, so the compressed data starts at 35 and byte
    // 40 lies inside it.
    std::string zip = MakeZip({{"a.xml", Layout(), true}});
    // Flip a byte inside the compressed data: inflate or the CRC check must catch it.
    zip[40] = static_cast<char>(zip[40] ^ 0x55);
    CZipArchive archive;
    // The directory is undamaged, so opening succeeds and the fault shows only when the entry is
    // read.
    ASSERT_TRUE(archive.Open(Bytes(zip), zip.size()));
    std::string bytes;
    EXPECT_FALSE(archive.Read("a.xml", bytes));
    EXPECT_TRUE(bytes.empty());

    for (const std::string& junk : {std::string(), std::string("PK"), std::string(100, 'x')}) {
        CZipArchive none;
        EXPECT_FALSE(none.Open(Bytes(junk), junk.size()));
        EXPECT_FALSE(none.Read("a.xml", bytes));
    }
}

TEST(KitZip, MalformedArchivesStayInsideTheBuffer)
{
    const std::string zip = MakeZip({{"a.xml", Layout(), true}, {"b.png", std::string(300, 'b'), false}});
    // Every cut of the archive, each copied to a buffer of exactly that size, so that a
    // read past its end would be caught by the heap checks of a debug run and never
    // return data.
    for (size_t len = 0; len < zip.size(); ++len) {
        // The full length is left out, so the end record is always incomplete or missing. The
        // results are not checked, since only the reading itself matters here.
        std::vector<unsigned char> cut(zip.begin(), zip.begin() + static_cast<std::ptrdiff_t>(len));
        CZipArchive archive;
        std::string bytes;
        if (archive.Open(cut.data(), cut.size())) {
            archive.Read("a.xml", bytes);
            archive.Read("b.png", bytes);
        }
    }
    // Every byte of the central directory and end record set to extreme values.
    size_t dirStart = zip.find(std::string("PK\x01\x02", 4));
    for (size_t pos = dirStart; pos < zip.size(); ++pos) {
        // In the top byte of a 32-bit size or offset, 0x7F and 0xFF point far beyond the archive,
        // while 0x00 can shorten a field or break a signature.
        for (unsigned char v : {0x00, 0x7F, 0xFF}) {
            std::vector<unsigned char> bad(zip.begin(), zip.end());
            bad[pos] = v;
            CZipArchive archive;
            std::string bytes;
            if (archive.Open(bad.data(), bad.size())) {
                // A changed byte may sit in a field that does not affect the content, such as the
                // time, so success is allowed. What is returned must then be exactly the original
                // data.
                if (archive.Read("a.xml", bytes)) {
                    EXPECT_EQ(bytes, Layout()) << "byte " << pos;
                }
                if (archive.Read("b.png", bytes)) {
                    EXPECT_EQ(bytes, std::string(300, 'b')) << "byte " << pos;
                }
            }
        }
    }
}
