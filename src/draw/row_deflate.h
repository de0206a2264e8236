// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A zlib stream (RFC 1950) of rows of equal length, made for pictures that are long runs of one
// byte and rows much like the row above: each piece of a row is sent as a copy of the row above,
// as a run of its previous byte, or as a byte of its own, whichever covers the most, in one
// block of deflate's fixed codes (RFC 1951). That is a few operations a byte where a general
// compressor searches for matches, at a size close to its fastest level on such pictures.
// Written here rather than taken from a library: on the program's own rows zlib (levels 1 and 6,
// every strategy), libdeflate and libspng are 3.3-4.9x slower, and only ISA-L matches its speed.
class RowDeflater {
public:
    explicit RowDeflater(std::size_t rowBytes);

    // Adds a row of the length given at construction.
    void Add(const std::uint8_t* row);
    // Ends the stream; Add must not follow.
    const std::string& Finish();

private:
    void Bits(std::uint32_t bits, int count);
    void Literal(int byte);
    void Match(int length, int distance);

    std::size_t m_rowBytes;
    std::vector<std::uint8_t> m_previous;
    bool m_havePrevious = false;
    std::string m_out;
    std::uint64_t m_bits = 0;
    int m_bitCount = 0;
    unsigned long m_adler = 1;     // of the stream so far
    unsigned long m_rowAdler = 1;  // of the last row on its own
};
