// MD5 as RFC 1321 defines it: incremental context, finalisation on a copy, file digest.
#include "update/md5.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Turns a byte stream into a digest, one 64-byte block at a time. Update counts the message bits,
// gathers partial blocks in m_buffer and passes full ones to Transform, which folds them into
// m_state. HexDigest pads and finishes a copy, so the running state stays open, and caches the
// result in m_digest until the next Update. FileMd5 drives one context over a file's chunks.
// Nothing here locks, so calls on one object must not overlap.
constexpr uint32_t kInitA = 0x67452301;
constexpr uint32_t kInitB = 0xefcdab89;
constexpr uint32_t kInitC = 0x98badcfe;
constexpr uint32_t kInitD = 0x10325476;

inline uint32_t LoadLe32(const unsigned char* p)
{
    // The block words are little-endian; a plain load on x86, without byte shuffling.
    uint32_t v;
    // memcpy rather than a pointer cast, because Update passes addresses inside the caller's data
    // that need not be aligned for a 32-bit read.
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void StoreLe32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// n must lie between 1 and 31, since 0 would shift right by the full 32 bits, which is undefined;
// the rounds use 4 to 23.
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Selects bit by bit: y where x is 1, z where x is 0. With x=1100, y=1010, z=0110 the result is
// 1010. G does the same with z as the selector between x and y.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return y ^ (z & (x ^ y)); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// Expands to two statements without a wrapper, so it must not be the body of an unbraced if or
// loop. Only the first variable changes; the calls rotate the four names, so each is renewed once
// in four steps.
#define MD5_STEP(f, a, b, c, d, x, s, ac) \
    (a) += f((b), (c), (d)) + (x) + static_cast<uint32_t>(ac); \
    (a) = Rotl((a), (s)) + (b)

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

CMd5::CMd5()
    : m_state{kInitA, kInitB, kInitC, kInitD}, m_count{0, 0}, m_buffer{}, m_digest{},
      m_bFinalized(false)
{
}

void CMd5::Update(const unsigned char* data, uint32_t length)
{
    // The cached digest no longer covers the whole message, so the next HexDigest has to compute
    // again.
    m_bFinalized = false;
    // Bytes already waiting in m_buffer, from 0 to 63: the bit count divided by 8, modulo 64.
    uint32_t index = (m_count[0] >> 3) & 63;

    // The shift drops the top three bits of length, which are added to the high word below; a sum
    // smaller than its addend reveals a carry. A length of 0x20000000 gives 0 here and 1 there.
    const uint32_t bits = length << 3;
    m_count[0] += bits;
    if (m_count[0] < bits)
        ++m_count[1];
    m_count[1] += length >> 29;

    const uint32_t partLen = 64 - index;
    uint32_t i = 0;
    // With index 60 and length 70, four bytes complete the buffered block, bytes 4 to 67 are
    // transformed in place, and the last two go to the front of m_buffer.
    if (length >= partLen) {
        std::memcpy(&m_buffer[index], data, partLen);
        Transform(m_buffer);
        // Whole blocks straight from the caller's bytes.
        for (i = partLen; i + 63 < length; i += 64)
            Transform(data + i);
        index = 0;
    }
    std::memcpy(&m_buffer[index], data + i, length - i);
}

std::string CMd5::HexDigest()
{
    if (!m_bFinalized) {
        CMd5 copy(*this);
        // The length is taken from this object's count, because padding the copy raises the copy's
        // own count.
        unsigned char bits[8];
        StoreLe32(bits, m_count[0]);
        StoreLe32(bits + 4, m_count[1]);

        static constexpr unsigned char kPadding[64] = {0x80};
        const uint32_t index = (m_count[0] >> 3) & 63;
        // Pads to 56 bytes modulo 64, leaving eight for the length, and adds at least one byte.
        // Index 3 gives 53; index 56 has no room left and gives 64, all of kPadding.
        const uint32_t padLen = index < 56 ? 56 - index : 120 - index;
        copy.Update(kPadding, padLen);
        // These eight bytes fill the block exactly, so this call runs the last Transform and
        // copy.m_state becomes final.
        copy.Update(bits, 8);

        for (int w = 0; w < 4; ++w)
            StoreLe32(&m_digest[w * 4], copy.m_state[w]);
        m_bFinalized = true;
    }

    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (unsigned char byte : m_digest) {
        // High half first, so byte 0x4F becomes "4f". ApplyManifest compares this text exactly, so
        // the letter case matters.
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

void CMd5::Transform(const unsigned char* block)
{
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    const uint32_t x0 = LoadLe32(block + 0), x1 = LoadLe32(block + 4),
                   x2 = LoadLe32(block + 8), x3 = LoadLe32(block + 12),
                   x4 = LoadLe32(block + 16), x5 = LoadLe32(block + 20),
                   x6 = LoadLe32(block + 24), x7 = LoadLe32(block + 28),
                   x8 = LoadLe32(block + 32), x9 = LoadLe32(block + 36),
                   x10 = LoadLe32(block + 40), x11 = LoadLe32(block + 44),
                   x12 = LoadLe32(block + 48), x13 = LoadLe32(block + 52),
                   x14 = LoadLe32(block + 56), x15 = LoadLe32(block + 60);

    // Round 1
    MD5_STEP(F, a, b, c, d, x0, 7, 0xd76aa478);
    MD5_STEP(F, d, a, b, c, x1, 12, 0xe8c7b756);
    MD5_STEP(F, c, d, a, b, x2, 17, 0x242070db);
    MD5_STEP(F, b, c, d, a, x3, 22, 0xc1bdceee);
    MD5_STEP(F, a, b, c, d, x4, 7, 0xf57c0faf);
    MD5_STEP(F, d, a, b, c, x5, 12, 0x4787c62a);
    MD5_STEP(F, c, d, a, b, x6, 17, 0xa8304613);
    MD5_STEP(F, b, c, d, a, x7, 22, 0xfd469501);
    MD5_STEP(F, a, b, c, d, x8, 7, 0x698098d8);
    MD5_STEP(F, d, a, b, c, x9, 12, 0x8b44f7af);
    MD5_STEP(F, c, d, a, b, x10, 17, 0xffff5bb1);
    MD5_STEP(F, b, c, d, a, x11, 22, 0x895cd7be);
    MD5_STEP(F, a, b, c, d, x12, 7, 0x6b901122);
    MD5_STEP(F, d, a, b, c, x13, 12, 0xfd987193);
    MD5_STEP(F, c, d, a, b, x14, 17, 0xa679438e);
    MD5_STEP(F, b, c, d, a, x15, 22, 0x49b40821);

    // Round 2
    MD5_STEP(G, a, b, c, d, x1, 5, 0xf61e2562);
    MD5_STEP(G, d, a, b, c, x6, 9, 0xc040b340);
    MD5_STEP(G, c, d, a, b, x11, 14, 0x265e5a51);
    MD5_STEP(G, b, c, d, a, x0, 20, 0xe9b6c7aa);
    MD5_STEP(G, a, b, c, d, x5, 5, 0xd62f105d);
    MD5_STEP(G, d, a, b, c, x10, 9, 0x02441453);
    MD5_STEP(G, c, d, a, b, x15, 14, 0xd8a1e681);
    MD5_STEP(G, b, c, d, a, x4, 20, 0xe7d3fbc8);
    MD5_STEP(G, a, b, c, d, x9, 5, 0x21e1cde6);
    MD5_STEP(G, d, a, b, c, x14, 9, 0xc33707d6);
    MD5_STEP(G, c, d, a, b, x3, 14, 0xf4d50d87);
    MD5_STEP(G, b, c, d, a, x8, 20, 0x455a14ed);
    MD5_STEP(G, a, b, c, d, x13, 5, 0xa9e3e905);
    MD5_STEP(G, d, a, b, c, x2, 9, 0xfcefa3f8);
    MD5_STEP(G, c, d, a, b, x7, 14, 0x676f02d9);
    MD5_STEP(G, b, c, d, a, x12, 20, 0x8d2a4c8a);

    // Round 3
    MD5_STEP(H, a, b, c, d, x5, 4, 0xfffa3942);
    MD5_STEP(H, d, a, b, c, x8, 11, 0x8771f681);
    MD5_STEP(H, c, d, a, b, x11, 16, 0x6d9d6122);
    MD5_STEP(H, b, c, d, a, x14, 23, 0xfde5380c);
    MD5_STEP(H, a, b, c, d, x1, 4, 0xa4beea44);
    MD5_STEP(H, d, a, b, c, x4, 11, 0x4bdecfa9);
    MD5_STEP(H, c, d, a, b, x7, 16, 0xf6bb4b60);
    MD5_STEP(H, b, c, d, a, x10, 23, 0xbebfbc70);
    MD5_STEP(H, a, b, c, d, x13, 4, 0x289b7ec6);
    MD5_STEP(H, d, a, b, c, x0, 11, 0xeaa127fa);
    MD5_STEP(H, c, d, a, b, x3, 16, 0xd4ef3085);
    MD5_STEP(H, b, c, d, a, x6, 23, 0x04881d05);
    MD5_STEP(H, a, b, c, d, x9, 4, 0xd9d4d039);
    MD5_STEP(H, d, a, b, c, x12, 11, 0xe6db99e5);
    MD5_STEP(H, c, d, a, b, x15, 16, 0x1fa27cf8);
    MD5_STEP(H, b, c, d, a, x2, 23, 0xc4ac5665);

    // Round 4
    MD5_STEP(I, a, b, c, d, x0, 6, 0xf4292244);
    MD5_STEP(I, d, a, b, c, x7, 10, 0x432aff97);
    MD5_STEP(I, c, d, a, b, x14, 15, 0xab9423a7);
    MD5_STEP(I, b, c, d, a, x5, 21, 0xfc93a039);
    MD5_STEP(I, a, b, c, d, x12, 6, 0x655b59c3);
    MD5_STEP(I, d, a, b, c, x3, 10, 0x8f0ccc92);
    MD5_STEP(I, c, d, a, b, x10, 15, 0xffeff47d);
    MD5_STEP(I, b, c, d, a, x1, 21, 0x85845dd1);
    MD5_STEP(I, a, b, c, d, x8, 6, 0x6fa87e4f);
    MD5_STEP(I, d, a, b, c, x15, 10, 0xfe2ce6e0);
    MD5_STEP(I, c, d, a, b, x6, 15, 0xa3014314);
    MD5_STEP(I, b, c, d, a, x13, 21, 0x4e0811a1);
    MD5_STEP(I, a, b, c, d, x4, 6, 0xf7537e82);
    MD5_STEP(I, d, a, b, c, x11, 10, 0xbd3af235);
    MD5_STEP(I, c, d, a, b, x2, 15, 0x2ad7d2bb);
    MD5_STEP(I, b, c, d, a, x9, 21, 0xeb86d391);

    // The block's result is added to the state from before it, so a, b, c and d had to be working
    // copies until here.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

std::string FileMd5(const std::string& path)
{
    // "rb": no text translation; the C runtime opens without denying others read or write.
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return std::string();

    // Every ReadFile costs a trip through Wine's file layer: let the stream fetch large
    // blocks for itself and hand out the 1024-byte chunks from them.
    std::setvbuf(file.get(), nullptr, _IOFBF, 1 << 16);

    CMd5 md5;
    unsigned char chunk[1024];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        // A file whose size is a multiple of 1024 ends with a read of zero bytes, which adds
        // nothing.
        if (got > 0)
            md5.Update(chunk, static_cast<uint32_t>(got));
        if (got < sizeof chunk)
            break;  // end of file or a read error: digest what was read
    }
    return md5.HexDigest();
}
