// SPDX-License-Identifier: MIT
#include "draw/row_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Packs tables of generated rows through RowDeflater and checks with zlib's own uncompress that
// they come back byte for byte. Each case gets a fresh deflater, feeds it row by row while
// collecting the same bytes in raw, then finishes the stream once and bounds its size against the
// raw size.
std::string Inflated(const std::string& stream, std::size_t expected) {
    // The 16 spare bytes let a stream that inflates slightly too long succeed, so it shows as a
    // mismatch with raw.
    std::string out(expected + 16, '\0');
    uLongf length = static_cast<uLongf>(out.size());
    const int result = uncompress(reinterpret_cast<Bytef*>(&out[0]), &length,
                                  reinterpret_cast<const Bytef*>(stream.data()),
                                  static_cast<uLong>(stream.size()));
    // The error text takes the place of the data, so the caller's comparison fails and prints the
    // zlib code.
    if (result != Z_OK)
        return "inflate failed: " + std::to_string(result);
    out.resize(length);
    return out;
}

TEST(RowDeflater, EveryRowComesBackAndAlikeRowsPackSmall) {
    struct Case {
        const char* name;
        std::size_t rowBytes, rows;
        std::function<std::uint8_t(std::size_t row, std::size_t x)> byte;
        double atMost;  // compressed size / raw size
    };
    // Captured by reference, so the sequence runs on from row to row instead of repeating; the
    // fixed seed gives the same bytes every run.
    std::uint32_t noise = 12345;
    // A deflate match covers 3 to 258 bytes and reaches back at most 32768. Repeating the row
    // above, 259 bytes leave 1 after a full match and 260 leave 2, both too short for another
    // match; at 33000 the row above is out of reach.
    const Case cases[] = {
        {"runs_longer_than_a_match", 2481, 3,
         [](std::size_t r, std::size_t x) { return static_cast<std::uint8_t>(x < 700 ? r : 5); },
         0.05},
        {"rows_like_the_row_above", 2481, 100,
         [](std::size_t r, std::size_t x) { return static_cast<std::uint8_t>(x == r ? 7 : 0); },
         0.02},
        {"alike_rows_one_past_a_match", 259, 20,
         [](std::size_t, std::size_t x) { return static_cast<std::uint8_t>(x % 3); }, 0.2},
        {"alike_rows_two_past_a_match", 260, 20,
         [](std::size_t, std::size_t x) { return static_cast<std::uint8_t>(x % 5); }, 0.2},
        {"rows_shorter_than_a_match", 2, 50,
         [](std::size_t r, std::size_t x) { return static_cast<std::uint8_t>(r + x); }, 2.0},
        {"rows_wider_than_the_window", 33000, 3,
         [](std::size_t, std::size_t x) {
             return static_cast<std::uint8_t>(x / 1000 % 2 ? 255 : 0);
         },
         0.05},
        {"noise", 1000, 5,
         [&noise](std::size_t, std::size_t) {
             noise = noise * 1103515245u + 12345u;
             // The top byte is taken because the low bits of such a generator repeat after short
             // periods.
             return static_cast<std::uint8_t>(noise >> 24);
         },
         1.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowDeflater deflater(c.rowBytes);
        std::string raw;
        std::vector<std::uint8_t> row(c.rowBytes);
        for (std::size_t r = 0; r < c.rows; ++r) {
            for (std::size_t x = 0; x < c.rowBytes; ++x) row[x] = c.byte(r, x);
            raw.append(reinterpret_cast<const char*>(row.data()), row.size());
            deflater.Add(row.data());
        }
        const std::string stream = deflater.Finish();
        EXPECT_EQ(Inflated(stream, raw.size()), raw);
        // A limit above 1 leaves room for overhead: the 50 rows of 2 bytes may take 200 bytes for
        // 100.
        EXPECT_LE(static_cast<double>(stream.size()), c.atMost * static_cast<double>(raw.size()))
            << stream.size() << " bytes";
    }
}

}  // namespace
