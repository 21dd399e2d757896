// CMd5 and FileMd5: RFC 1321's suite, every padding boundary and chunking against the
// system's own MD5, finalisation on a copy, the 64-bit bit count and file reading.
#include "update/md5.h"

#include "common/text_convert.h"
#include "platform/unique_handle.h"
#include "tests/support/test_support.h"

#include <wincrypt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// Hashes the whole message with a single Update, which makes it the one-piece result that the
// chunked runs are measured against. The size is narrowed to 32 bits because Update takes a
// uint32_t length.
std::string Digest(const std::string& message)
{
    CMd5 md5;
    md5.Update(reinterpret_cast<const unsigned char*>(message.data()), static_cast<uint32_t>(message.size()));
    return md5.HexDigest();
}

// MD5 of the CryptoAPI's base provider, as lowercase hex.
std::string SystemMd5(const std::string& message)
{
    // Acquiring a context is slow under Wine; one serves the whole run.
    static HCRYPTPROV provider = [] {
        // Starts at zero so that a failed acquisition leaves the provider false, and SystemMd5
        // then returns empty text.
        HCRYPTPROV p = 0;
        ::CryptAcquireContextW(&p, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT);
        // CRYPT_VERIFYCONTEXT asks for a context without a stored key container, which is enough
        // for hashing.
        return p;
    }();
    HCRYPTHASH hash = 0;
    // Filled only after hashing and reading the digest have both succeeded, so any failure returns
    // empty text, which equals no real digest.
    std::string hex;
    if (provider && ::CryptCreateHash(provider, CALG_MD5, 0, 0, &hash)) {
        BYTE digest[16];
        DWORD size = sizeof digest;
        if (::CryptHashData(hash, reinterpret_cast<const BYTE*>(message.data()),
                            static_cast<DWORD>(message.size()), 0) &&
            ::CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0)) {
            static const char digits[] = "0123456789abcdef";
            // High half first, so the byte 0xd4 becomes "d4".
            for (BYTE b : digest) {
                hex += digits[b >> 4];
                hex += digits[b & 15];
            }
        }
        ::CryptDestroyHash(hash);
    }
    return hex;
}

// Byte i is (i * 7 + 3) mod 256: 3, 10, 17 and so on. As 7 is odd, a value comes back only after
// 256 bytes, so a lost, repeated or swapped byte within a block changes the input.
std::string Pattern(size_t length)
{
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

}  // namespace

// Compares with literal digests, so it needs no system provider. The 62-character message leaves
// no room for the padding in its block, and the 80-digit one fills a whole block before the
// padding.
TEST(Md5, Rfc1321Suite)
{
    struct Case {
        const char* message;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Digest(c.message), c.digest) << '"' << c.message << '"';
}

// The reference is checked against a known digest first: were the provider unavailable, SystemMd5
// would return empty text and the comparisons below would say nothing about CMd5.
TEST(Md5, EveryPaddingBoundaryAndChunkingMatchesTheSystemMd5)
{
    // Lengths 0..200 pass 55, 56, 63 and 64 modulo 64 three times over.
    ASSERT_EQ(SystemMd5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    for (size_t length = 0; length <= 200; ++length) {
        const std::string message = Pattern(length);
        const std::string expected = SystemMd5(message);
        EXPECT_EQ(Digest(message), expected) << length;

        // The same bytes in uneven pieces, so whole blocks start at every buffer offset.
        CMd5 pieces;
        // The step runs 1, 14, 27, 40, 53, 66, 79, 22 and so on; at moves by the old step before
        // the new one is computed. For length 200 the pieces are 1, 14, 27, 40, 53 and 65 bytes.
        // Length 0 makes no Update at all.
        for (size_t at = 0, step = 1; at < length; at += step, step = step % 70 + 13) {
            // Cuts the last piece to what is left, here 65 instead of 66.
            const size_t take = std::min(step, length - at);
            pieces.Update(reinterpret_cast<const unsigned char*>(message.data() + at),
                          static_cast<uint32_t>(take));
        }
        EXPECT_EQ(pieces.HexDigest(), expected) << length;
    }
}

TEST(Md5, HexDigestFinalisesACopy)
{
    // With 10 bytes waiting, the padding fits in the current block. With 56, 60 or 63 it needs a
    // second one, since 56 + 1 + 8 is already 65.
    for (size_t waiting : {10u, 56u, 60u, 63u}) {
        const std::string message = Pattern(waiting + 75);
        CMd5 md5;
        md5.Update(reinterpret_cast<const unsigned char*>(message.data()), static_cast<uint32_t>(waiting));
        const std::string first = md5.HexDigest();
        // A second call must find the same state as the first, so finalising may not touch the
        // object's own buffer or count.
        EXPECT_EQ(first, md5.HexDigest()) << waiting;
        EXPECT_EQ(first, SystemMd5(message.substr(0, waiting))) << waiting;

        // Goes on hashing after two digests were taken. The 75 bytes complete at least one block,
        // so padding left in the buffer would show in the final digest.
        md5.Update(reinterpret_cast<const unsigned char*>(message.data() + waiting), 75);
        EXPECT_EQ(md5.HexDigest(), SystemMd5(message)) << waiting;
    }
}

TEST(Md5, BitCountCarriesIntoItsHighWord)
{
    // 513 MiB is more than 2^32 bits.
    std::vector<unsigned char> zeros(1 << 20);
    CMd5 md5;
    // Each round adds 2^23 bits. Round 512 reaches 2^32 exactly, and round 513 leaves 1 in the
    // high word and 2^23 in the low one.
    for (int i = 0; i < 513; ++i)
        md5.Update(zeros.data(), static_cast<uint32_t>(zeros.size()));
    EXPECT_EQ(md5.HexDigest(), "f3a8799d64129a6fd8a5aa56f199ac54");
}

TEST(FileMd5, DigestsWholeFiles)
{
    ScratchDir scratch(L"md5");
    // An empty file, sizes just below, on and between multiples of 1024, and a much larger one.
    // The same path is rewritten each time.
    for (size_t length : {0u, 1u, 1023u, 1024u, 1500u, 2048u, 70000u}) {
        const std::wstring path = scratch / L"data.bin";
        const std::string bytes = Pattern(length);
        ASSERT_TRUE(WriteFileBytes(path, bytes));
        EXPECT_EQ(FileMd5(WideToAnsi(path)), SystemMd5(bytes)) << length;
    }

    // A name in the system code page, and a file another handle is writing to.
    const std::wstring chinese = scratch / L"\x66F4\x65B0.dll";
    ASSERT_TRUE(WriteFileBytes(chinese, "abc"));
    // The name passes through WideToAnsi, so this needs a system code page that holds both
    // characters.
    EXPECT_EQ(FileMd5(WideToAnsi(chinese)), "900150983cd24fb0d6963f7d28e17f72");
    UniqueFileHandle writer(::CreateFileW(chinese.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(writer.valid());
    // The writer is still open here, so FileMd5 has to open the file with write sharing; without
    // it the open would end in a sharing violation.
    EXPECT_EQ(FileMd5(WideToAnsi(chinese)), "900150983cd24fb0d6963f7d28e17f72");
}

// Empty text marks failure and stays distinct from the digest of an empty file, which is d41d8cd9
// and so on.
TEST(FileMd5, EmptyTextWhenTheFileCannotBeOpened)
{
    ScratchDir scratch(L"md5");
    const std::wstring locked = scratch / L"locked.bin";
    ASSERT_TRUE(WriteFileBytes(locked, "abc"));
    // Share mode 0 refuses every other open for as long as holder lives, so it must outlast the
    // loop.
    UniqueFileHandle holder(::CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder.valid());
    for (const std::wstring& path : {scratch / L"missing.bin", scratch.path(), locked})
        EXPECT_EQ(FileMd5(WideToAnsi(path)), "") << path;
}
