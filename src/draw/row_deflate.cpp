// SPDX-License-Identifier: MIT
#include "draw/row_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

const int kMinMatch = 3;
const int kMaxMatch = 258;
const std::size_t kWindow = 32768;

// The base lengths and distances of deflate's length codes 257..285 and distance codes 0..29,
// with their extra bits.
const int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const int kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                               33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                               1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const int kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Huffman codes go into the stream from their highest bit down.
std::uint32_t Reversed(std::uint32_t code, int length) {
    std::uint32_t r = 0;
    for (int i = 0; i < length; ++i) r |= ((code >> i) & 1u) << (length - 1 - i);
    return r;
}

// The fixed code of every literal/length symbol (0..287), reversed, and its length in bits.
struct FixedCodes {
    FixedCodes() {
        for (int s = 0; s < 288; ++s) {
            if (s < 144) {
                bits[s] = 8;
                code[s] = Reversed(0x30 + s, 8);
            } else if (s < 256) {
                bits[s] = 9;
                code[s] = Reversed(0x190 + s - 144, 9);
            } else if (s < 280) {
                bits[s] = 7;
                code[s] = Reversed(s - 256, 7);
            } else {
                bits[s] = 8;
                code[s] = Reversed(0xC0 + s - 280, 8);
            }
        }
        for (int d = 0; d < 30; ++d) distance[d] = Reversed(d, 5);
    }
    std::uint32_t code[288];
    int bits[288];
    std::uint32_t distance[30];
};

const FixedCodes& Codes() {
    static const FixedCodes codes;
    return codes;
}

// The number of equal bytes at a and b, at most limit.
std::size_t Common(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
    std::size_t n = 0;
    while (n + 8 <= limit) {
        std::uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y)
            break;
        n += 8;
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

// The length of the run of byte at p, at most limit.
std::size_t Run(const std::uint8_t* p, std::uint8_t byte, std::size_t limit) {
    std::size_t n = 0;
    while (n < limit && p[n] == byte) ++n;
    return n;
}

}  // namespace

RowDeflater::RowDeflater(std::size_t rowBytes) : m_rowBytes(rowBytes), m_previous(rowBytes) {
    m_out.push_back('\x78');  // deflate, a 32 KiB window
    m_out.push_back('\x01');  // the fastest level; the header's check
    Bits(1, 1);               // the last block,
    Bits(1, 2);               // of fixed codes
}

void RowDeflater::Bits(std::uint32_t bits, int count) {
    m_bits |= static_cast<std::uint64_t>(bits) << m_bitCount;
    m_bitCount += count;
    while (m_bitCount >= 8) {
        m_out.push_back(static_cast<char>(m_bits & 0xFF));
        m_bits >>= 8;
        m_bitCount -= 8;
    }
}

void RowDeflater::Literal(int byte) {
    const FixedCodes& c = Codes();
    Bits(c.code[byte], c.bits[byte]);
}

void RowDeflater::Match(int length, int distance) {
    const FixedCodes& c = Codes();
    int code = 28;
    while (kLengthBase[code] > length) --code;
    Bits(c.code[257 + code], c.bits[257 + code]);
    Bits(static_cast<std::uint32_t>(length - kLengthBase[code]), kLengthExtra[code]);
    int d = 29;
    while (kDistanceBase[d] > distance) --d;
    Bits(c.distance[d], 5);
    Bits(static_cast<std::uint32_t>(distance - kDistanceBase[d]), kDistanceExtra[d]);
}

void RowDeflater::Add(const std::uint8_t* row) {
    const bool same = m_havePrevious && std::memcmp(row, m_previous.data(), m_rowBytes) == 0;
    // The stream's checksum (Adler-32), that of a row like the one above reused.
    if (!same)
        m_rowAdler = adler32(adler32(0L, Z_NULL, 0), row, static_cast<uInt>(m_rowBytes));
    m_adler = adler32_combine(m_adler, m_rowAdler, static_cast<z_off_t>(m_rowBytes));

    const bool above = m_havePrevious && m_rowBytes <= kWindow;
    const int up = static_cast<int>(m_rowBytes);
    if (same && above) {
        for (std::size_t i = 0; i < m_rowBytes;) {
            std::size_t n = std::min<std::size_t>(kMaxMatch, m_rowBytes - i);
            // A piece too short for a match of its own is left to the one before.
            if (m_rowBytes - i - n > 0 && m_rowBytes - i - n < static_cast<std::size_t>(kMinMatch))
                n -= static_cast<std::size_t>(kMinMatch);
            if (n < static_cast<std::size_t>(kMinMatch)) {
                for (; i < m_rowBytes; ++i) Literal(row[i]);
                break;
            }
            Match(static_cast<int>(n), up);
            i += n;
        }
        return;
    }
    for (std::size_t i = 0; i < m_rowBytes;) {
        const std::size_t limit = std::min<std::size_t>(kMaxMatch, m_rowBytes - i);
        const std::size_t fromAbove = above ? Common(row + i, m_previous.data() + i, limit) : 0;
        const std::size_t run = i > 0 ? Run(row + i, row[i - 1], limit) : 0;
        const std::size_t best = std::max(fromAbove, run);
        if (best >= static_cast<std::size_t>(kMinMatch)) {
            Match(static_cast<int>(best), fromAbove >= run ? up : 1);
            i += best;
        } else {
            Literal(row[i]);
            ++i;
        }
    }
    std::memcpy(m_previous.data(), row, m_rowBytes);
    m_havePrevious = true;
}

const std::string& RowDeflater::Finish() {
    Bits(0, 7);  // the end of the block: code 256, seven zero bits
    if (m_bitCount > 0)
        Bits(0, 8 - m_bitCount);
    const std::uint32_t adler = static_cast<std::uint32_t>(m_adler);
    for (int shift = 24; shift >= 0; shift -= 8)
        m_out.push_back(static_cast<char>((adler >> shift) & 0xFF));
    return m_out;
}
