// SPDX-License-Identifier: MIT
#include "document/text_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "os/file.h"
#include "support/temp_folder.h"

namespace {

// Checks how CTextFile splits bytes into lines and how it saves them, using real files in a
// temporary folder. The reading tests write raw bytes with WriteBytes, open them in mode 1 and
// compare lists of Line, which pair the result of ReadLine with the text it delivered. The writing
// tests open in mode 2, call Close and only then look at the target with ReadBytes, because the
// target keeps its old content until Close succeeds. Injected faults and operation counts are
// state shared outside the CTextFile objects, so the fixture clears them around each test.
struct Line {
    int n;
    std::string text;
};

// Compares n as well as the text, because the two disagree when a line holds a zero byte: {3, "A"}
// must not equal {1, "A"}.
bool operator==(const Line& a, const Line& b) {
    return a.n == b.n && a.text == b.text;
}

// googletest finds this by name and uses it to show a Line in a failure message. Bytes outside
// printable ASCII come out as hex, so a stray CR or LF in the text is visible.
void PrintTo(const Line& l, std::ostream* os) {
    *os << l.n << ":\"";
    // The unsigned type matters: as a negative char, 0x80 would widen to a negative int and print
    // as ffffff80 instead of 80. Going back to std::dec keeps the n of the next Line decimal.
    for (unsigned char c : l.text) {
        if (c >= 0x20 && c < 0x7F)
            *os << c;
        else
            *os << "\\x" << std::hex << static_cast<int>(c) << std::dec;
    }
    *os << '"';
}

// Only fits lines without a zero byte, where the result of ReadLine equals the length of the text.
// Cases with a zero byte spell out both values.
Line L(const std::string& text) {
    return {static_cast<int>(text.size()), text};
}

// Every line up to the end of the data; the end must then hold on a second call as well.
std::vector<Line> ReadAllLines(CTextFile& file) {
    std::vector<Line> lines;
    std::string text;
    // The cap of 100 stops a reader that does not reach its end. The read comes before the size
    // check, so a line read at the cap is dropped, and the -1 check below then fails if there are
    // still more.
    for (int n; (n = file.ReadLine(text)) != -1 && lines.size() < 100;) lines.push_back({n, text});
    // A marker value shows that a call answering -1 leaves the caller's string alone.
    text = "untouched";
    EXPECT_EQ(file.ReadLine(text), -1);
    EXPECT_EQ(text, "untouched");
    return lines;
}

std::string X(int n) {
    return std::string(static_cast<std::size_t>(n), 'X');
}

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes googletest skip the test body, so no test runs without a
        // folder.
        ASSERT_FALSE(m_dir.Path().empty());
        ClearFileFaults();
    }
    // Runs even when an assertion ended the test early, so a fault that was not used up cannot hit
    // a later test.
    void TearDown() override { ClearFileFaults(); }

    // Uses EXPECT because the ASSERT macros need a function that returns void. The reader is
    // destroyed on return, before the next case rewrites in.txt.
    std::vector<Line> LinesOf(const std::string& bytes) {
        const std::string path = m_dir.File("in.txt");
        EXPECT_EQ(WriteBytes(path, bytes), 1);
        CTextFile file;
        EXPECT_EQ(file.Open(path, 1), 1);
        return ReadAllLines(file);
    }

    // googletest builds a new fixture for each test. The checks on Names() rely on finding just
    // the files their own test made.
    TempFolder m_dir;
};

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<Line> lines;
};

// Besides the line ends, the cases fix the limit of 256 bytes per line. A line end directly after
// byte 256 belongs to that line, so no empty line follows it; without one, the rest starts the
// next line, as 300 bytes give 256 and 44. An LF that does not count as an end is carried over
// too: 256 bytes and "\n B" give the full line, then "\n B".
TEST_F(TextFileTest, LineEnds) {
    // Built by length, since a literal "\0" would convert to an empty string. ReadLine counts the
    // bytes beyond a zero byte but the text stops at it: "A", zero, "B" gives 3 and "A".
    const std::string s(1, '\0');
    // Whether a lone CR or LF ends a line depends on the byte after it. The cases place the
    // borders: tab, '!' and 0x7F let it end the line, as does the end of the data; space, 0x01 and
    // 0x80 turn it into text. In "A\n\nB" the first LF stands before another LF and stays, the
    // second stands before B and ends the line, giving "A\n" and "B".
    const LineCase cases[] = {
        {"empty_file", "", {}},
        {"crlf", "A\r\nB\r\n", {L("A"), L("B")}},
        {"last_line_without_end_is_lost", "A\r\nB", {L("A")}},
        {"empty_line", "A\r\n\r\nB\r\n", {L("A"), L(""), L("B")}},
        {"lf_before_lf_stays", "A\n\nB\r\n", {L("A\n"), L("B")}},
        {"lf_before_space_stays", "A\n B\r\n", {L("A\n B")}},
        {"lf_before_tab_ends", "A\n\tB\r\n", {L("A"), L("\tB")}},
        {"cr_before_letter_ends", "A\rB\r\n", {L("A"), L("B")}},
        {"cr_before_cr_stays", "A\r\rB\r\n", {L("A\r"), L("B")}},
        {"lf_before_bang_ends", "A\n!\r\n", {L("A"), L("!")}},
        {"lf_before_del_ends", "A\n\x7f\r\n", {L("A"), L("\x7f")}},
        {"lf_before_high_byte_stays", "A\n\x80Z\r\n", {L("A\n\x80Z")}},
        {"cr_before_control_stays", "A\r\x01Z\r\n", {L("A\r\x01Z")}},
        {"lf_cr_pair", "A\n\rB\r\n", {L("A\n"), L("B")}},
        {"form_feed_ends", "A\fB\r\n", {L("A"), L("B")}},
        {"ctrl_z_ends_everything", "A\r\nX\x1aY\r\n", {L("A")}},
        {"ctrl_z_first",
         "\x1a"
         "A\r\n",
         {}},
        {"zero_byte_cuts_text", "A" + s + "B\r\n", {{3, "A"}}},
        {"zero_byte_first", s + "B\r\n", {{2, ""}}},
        {"cr_as_last_byte_ends", "A\r\nB\r", {L("A"), L("B")}},
        {"lf_as_last_byte_ends", "A\nB\n", {L("A"), L("B")}},
        {"line_of_255", X(255) + "\r\nB\r\n", {L(X(255)), L("B")}},
        {"line_of_256_takes_crlf", X(256) + "\r\nB\r\n", {L(X(256)), L("B")}},
        {"line_of_256_takes_lone_lf", X(256) + "\nB\r\n", {L(X(256)), L("B")}},
        {"line_of_256_takes_ff", X(256) + "\fB\r\n", {L(X(256)), L("B")}},
        {"line_of_256_then_empty_line", X(256) + "\r\n\r\nB\r\n", {L(X(256)), L(""), L("B")}},
        {"line_of_256_lf_before_space_stays", X(256) + "\n B\r\n", {L(X(256)), L("\n B")}},
        {"line_of_256_then_ctrl_z", X(256) + "\x1a\r\n", {L(X(256))}},
        {"line_of_256_at_the_end", X(256), {L(X(256))}},
        {"line_of_257", X(257) + "\r\n", {L(X(256)), L("X")}},
        {"line_of_300", X(300) + "\r\n", {L(X(256)), L(X(44))}},
        {"line_of_512", X(512) + "\r\nB\r\n", {L(X(256)), L(X(256)), L("B")}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LinesOf(c.bytes), c.lines);
    }
}

// At most max lines, up to the end of the data.
std::vector<Line> LinesUpTo(CTextFile& file, int max) {
    std::vector<Line> lines;
    std::string text;
    // The size is checked before the read, so reaching max does not consume a further line.
    for (int n; static_cast<int>(lines.size()) < max && (n = file.ReadLine(text)) != -1;)
        lines.push_back({n, text});
    return lines;
}

// Long lists of long lines: only the first line that differs is shown.
void ExpectSameLines(const std::vector<Line>& got, const std::vector<Line>& expected) {
    EXPECT_EQ(got.size(), expected.size());
    // Walks the common length even if the sizes differ, so the failure also shows where the lists
    // part.
    for (std::size_t i = 0; i < got.size() && i < expected.size(); ++i) {
        if (!(got[i] == expected[i])) {
            EXPECT_EQ(got[i], expected[i]) << "line " << i + 1;
            return;
        }
    }
}

// A reader of n lines reads only the bytes those lines can span and gets exactly the lines a
// reader of the whole file gets. Each case puts the last line of the n, with the rule it tests,
// where it ends furthest: after n - 1 lines of 256 bytes and CR LF, next to the read's end.
TEST_F(TextFileTest, BoundedReadGivesTheLinesOfTheWholeFile) {
    // 613 bytes of further lines that must not show up in the result. They also push the end of
    // the file beyond what a bounded reader may load.
    const std::string more = "more\r\n" + X(600) + "\r\nend\r\n";
    const LineCase cases[] = {
        {"full_line_crlf", X(256) + "\r\n" + more, {L(X(256))}},
        {"full_line_lone_lf_before_letter", X(256) + "\nB" + more, {L(X(256))}},
        {"full_line_lone_cr_before_space_stays", X(256) + "\r B" + more, {L(X(256))}},
        {"full_line_ff", X(256) + "\f" + more, {L(X(256))}},
        {"full_line_then_ctrl_z", X(256) + "\r\n\x1a" + more, {L(X(256))}},
        {"full_line_cr_as_last_byte", X(256) + "\r", {L(X(256))}},
        {"full_line_at_the_end", X(256), {L(X(256))}},
        {"line_of_255_crlf", X(255) + "\r\n" + more, {L(X(255))}},
        {"line_of_255_lone_cr_before_tab", X(255) + "\r\t" + more, {L(X(255))}},
        {"line_of_255_lf_before_lf_stays", X(255) + "\n\n" + more, {L(X(255) + "\n")}},
        {"line_of_255_lf_before_high_byte", X(255) + "\n\x80" + more, {L(X(255) + "\n")}},
        {"line_of_300", X(300) + "\r\n" + more, {L(X(256))}},
        {"empty_line", "\r\n" + more, {L("")}},
        {"zero_byte_first", std::string(1, '\0') + X(255) + "\r\n" + more, {{256, ""}}},
        {"last_line_without_end", X(100), {}},
        {"ctrl_z", "\x1a" + more, {}},
    };
    // With 255 lines, the 254 full ones before the case take 254 * 258 = 65532 bytes, so a long
    // last line runs across byte 65536.
    for (const int count : {1, 14, 255}) {
        for (const LineCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(count) + " lines");
            std::string bytes;
            std::vector<Line> expected;
            for (int i = 1; i < count; ++i) {
                bytes += X(256) + "\r\n";
                expected.push_back(L(X(256)));
            }
            bytes += c.bytes;
            expected.insert(expected.end(), c.lines.begin(), c.lines.end());
            const std::string path = m_dir.File("bound.txt");
            ASSERT_EQ(WriteBytes(path, bytes), 1);

            CTextFile whole;
            ASSERT_EQ(whole.Open(path, 1), 1);
            // Capped at count, because the whole file goes on with the lines of more.
            std::vector<Line> all = LinesUpTo(whole, count);
            CTextFile bounded;
            ASSERT_EQ(bounded.Open(path, 1, count), 1);
            // Asks for one line too many: the bounded reader must answer -1 after count lines even
            // if it has loaded further ones. In empty_line with count 1, "more" lies only two
            // bytes into the file.
            const std::vector<Line> first = LinesUpTo(bounded, count + 1);
            ExpectSameLines(all, expected);
            ExpectSameLines(first, expected);
            // True just for the cases that append more. For these the file must be longer than the
            // read limit, otherwise both readers would see the same bytes and the comparison would
            // prove nothing.
            if (c.bytes.size() > more.size()) {
                EXPECT_GT(bytes.size(), CTextFile::ReadLimitFor(count)) << "the case ends early";
            }
        }
    }
}

// The result of ReadInt is the length of the line and says nothing about the conversion: "abc"
// gives 3 with the value 0. Numbers out of range clamp to INT_MAX or INT_MIN, which atoi itself
// does not promise.
TEST_F(TextFileTest, ReadIntConvertsAsAtoi) {
    struct IntCase {
        const char* name;
        const char* text;
        int value;
    };
    const IntCase cases[] = {
        {"blanks_sign_letters", "  -12abc", -12},
        {"empty", "", 0},
        {"letters", "abc", 0},
        {"plus", "+5", 5},
        {"hex_is_not_read", "0x10", 0},
        {"beyond_range", "99999999999", INT_MAX},
        {"below_range", "-99999999999", INT_MIN},
        {"full_stop", "3.9", 3},
    };
    std::string bytes;
    for (const IntCase& c : cases) bytes += std::string(c.text) + "\r\n";
    const std::string path = m_dir.File("ints.txt");
    ASSERT_EQ(WriteBytes(path, bytes), 1);
    CTextFile file;
    ASSERT_EQ(file.Open(path, 1), 1);
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A value no case expects, so a 0 must have been stored by the call.
        int value = 77;
        EXPECT_EQ(file.ReadInt(value), static_cast<int>(std::string(c.text).size()));
        EXPECT_EQ(value, c.value);
    }
    int value = 77;
    EXPECT_EQ(file.ReadInt(value), -1);
    // At the end of the data the value is set to 0, whereas a closed or writing file leaves it
    // unchanged.
    EXPECT_EQ(value, 0);
}

struct WriteCase {
    const char* name;
    std::string line;  // written with WriteLine, or the number with WriteInt when isInt
    bool isInt;
    int value;
    // Bytes taken from the line after the cut to 256, without CR LF. Bytes count, not characters:
    // the two characters of utf8_bytes give 6.
    int result;
    std::string bytes;
};

TEST_F(TextFileTest, WritesLinesWithCrLf) {
    const WriteCase cases[] = {
        {"text", "abc", false, 0, 3, "abc\r\n"},
        {"empty", "", false, 0, 0, "\r\n"},
        {"cut_to_256", X(300), false, 0, 256, X(256) + "\r\n"},
        {"exactly_256", X(256), false, 0, 256, X(256) + "\r\n"},
        {"utf8_bytes", "計測", false, 0, 6, "計測\r\n"},
        {"negative_int", "", true, -5, 2, "-5\r\n"},
        {"zero_int", "", true, 0, 1, "0\r\n"},
        {"min_int", "", true, INT_MIN, 11, "-2147483648\r\n"},
        {"max_int", "", true, INT_MAX, 10, "2147483647\r\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir.File("out.txt");
        CTextFile file;
        ASSERT_EQ(file.Open(path, 2), 1);
        EXPECT_EQ(c.isInt ? file.WriteInt(c.value) : file.WriteLine(c.line), c.result);
        // Must come before ReadBytes, as the written lines reach the target only through a
        // successful Close.
        EXPECT_EQ(file.Close(), 1);
        EXPECT_EQ(ReadBytes(path), c.bytes);
    }
}

// Full lines are the delicate part: if the reader did not take the CR LF after byte 256, each
// would read back with an extra empty line behind it.
TEST_F(TextFileTest, EveryWrittenLineReadsBackAsOneLine) {
    const std::vector<std::string> lines = {"",     "a",    X(255), X(256),  "b",          "",
                                            X(256), X(256), "c",    "x,1.5", "計測データ", X(300)};
    const std::string path = m_dir.File("round.txt");
    CTextFile out;
    ASSERT_EQ(out.Open(path, 2), 1);
    for (const std::string& l : lines) out.WriteLine(l);
    ASSERT_EQ(out.Close(), 1);
    CTextFile in;
    ASSERT_EQ(in.Open(path, 1), 1);
    std::vector<Line> expected;
    // WriteLine drops what lies beyond 256 bytes, so the line of 300 comes back as one line of
    // 256, with no second line of 44.
    for (const std::string& l : lines) expected.push_back(L(l.substr(0, 256)));
    EXPECT_EQ(ReadAllLines(in), expected);
}

TEST_F(TextFileTest, WritesTheBufferAtTheThreshold) {
    const std::string path = m_dir.File("big.txt");
    CTextFile file;
    ASSERT_EQ(file.Open(path, 2), 1);
    for (int i = 0; i < 252; ++i) ASSERT_EQ(file.WriteLine(X(256)), 256);
    // 252 * 258 bytes, still below the threshold of 65236. GetPos tells how many bytes wait in the
    // buffer, not the position in the file, which is why it returns to 0 after the write.
    EXPECT_EQ(file.GetPos(), 65016);
    EXPECT_EQ(FileOpCount(FileOp::Write), 0);
    EXPECT_EQ(file.WriteLine(X(256)), 256);  // 65274 waiting: at least 65536 - 300
    EXPECT_EQ(file.GetPos(), 0);
    EXPECT_EQ(FileOpCount(FileOp::Write), 1);
    EXPECT_EQ(file.WriteLine("tail"), 4);
    EXPECT_EQ(file.GetPos(), 6);
    EXPECT_EQ(file.Close(), 1);
    // Close writes the 6 waiting bytes as a second piece.
    EXPECT_EQ(FileOpCount(FileOp::Write), 2);
    std::string expected;
    for (int i = 0; i < 253; ++i) expected += X(256) + "\r\n";
    EXPECT_EQ(ReadBytes(path), expected + "tail\r\n");
}

TEST_F(TextFileTest, ThresholdCountsEveryLineEnd) {
    // 65234 bytes wait after 32617 empty lines; the next one reaches 65236.
    CTextFile file;
    ASSERT_EQ(file.Open(m_dir.File("empty_lines.txt"), 2), 1);
    for (int i = 0; i < 32617; ++i) file.WriteLine("");
    EXPECT_EQ(file.GetPos(), 65234);
    EXPECT_EQ(FileOpCount(FileOp::Write), 0);
    // Lands exactly on 65536 - 300, so the threshold itself must already trigger the write. Lines
    // of 256 bytes jump from 65016 to 65274 and cannot show this.
    file.WriteLine("");
    EXPECT_EQ(file.GetPos(), 0);
    EXPECT_EQ(FileOpCount(FileOp::Write), 1);
    EXPECT_EQ(file.Close(), 1);
}

TEST_F(TextFileTest, ModeBitTwoSelectsWriting) {
    const std::string path = m_dir.File("mode.txt");
    // Only the bit with value 2 counts: 2, 3, 6 and -1, which has all bits set, write; 0, 1 and 4
    // read. GetMode reports the plain mode, not the number passed in.
    for (int mode : {0, 1, 2, 3, 4, 6, -1}) {
        SCOPED_TRACE(mode);
        // Restores the content for each mode, since a writing mode before it has replaced the
        // file.
        ASSERT_EQ(WriteBytes(path, "old\r\n"), 1);
        CTextFile file;
        ASSERT_EQ(file.Open(path, mode), 1);
        const bool writing = (mode & 2) != 0;
        EXPECT_EQ(file.GetMode(), writing ? CTextFile::modeWrite : CTextFile::modeRead);
        std::string line;
        EXPECT_EQ(file.ReadLine(line), writing ? -1 : 3);
        EXPECT_EQ(file.WriteLine("new"), writing ? 3 : -1);
        EXPECT_EQ(file.Close(), 1);
        EXPECT_EQ(ReadBytes(path), writing ? "new\r\n" : "old\r\n");
    }
}

TEST_F(TextFileTest, StatesRefuseWhatTheyDoNotAllow) {
    const std::string path = m_dir.File("s.txt");
    ASSERT_EQ(WriteBytes(path, "7\r\n8\r\n"), 1);

    CTextFile file;
    std::string line = "kept";
    int value = 5;
    EXPECT_EQ(file.ReadLine(line), -1);
    EXPECT_EQ(file.ReadInt(value), -1);
    EXPECT_EQ(file.WriteLine("x"), -1);
    EXPECT_EQ(file.WriteInt(1), -1);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(line, "kept");
    EXPECT_EQ(value, 5);

    ASSERT_EQ(file.Open(path, 1), 1);
    EXPECT_EQ(file.ReadInt(value), 1);
    // An open file refuses a second Open and keeps its state: the next ReadInt continues with 8.
    EXPECT_EQ(file.Open(m_dir.File("other.txt"), 2), 0);  // still reading, from where it was
    EXPECT_EQ(file.ReadInt(value), 1);
    EXPECT_EQ(value, 8);
    EXPECT_EQ(file.WriteInt(3), -1);
    EXPECT_EQ(file.Close(), 1);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(file.GetMode(), CTextFile::modeClosed);

    ASSERT_EQ(file.Open(path, 2), 1);
    EXPECT_EQ(file.Open(path, 1), 0);
    // Reset so that the refused ReadInt can be seen to store nothing.
    value = 5;
    EXPECT_EQ(file.ReadInt(value), -1);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(file.WriteInt(9), 1);
    EXPECT_EQ(file.Close(), 1);
    EXPECT_EQ(ReadBytes(path), "9\r\n");
    // The refused Open in mode 2 must not have created other.txt.
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"s.txt"});
}

TEST_F(TextFileTest, OpenFailsAndStaysClosed) {
    const std::string existing = m_dir.File("e.txt");
    ASSERT_EQ(WriteBytes(existing, "A\r\n"), 1);
    struct OpenCase {
        const char* name;
        std::string path;
        int mode;
    };
    const OpenCase cases[] = {
        {"empty_path_read", "", 1},
        {"empty_path_write", "", 2},
        {"missing_file", m_dir.File("missing.txt"), 1},
        {"folder_read", m_dir.Path(), 1},
        {"folder_write", m_dir.Path(), 2},
        {"missing_folder_write", m_dir.File("no/such.txt"), 2},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTextFile file;
        EXPECT_EQ(file.Open(c.path, c.mode), 0);
        EXPECT_EQ(file.GetMode(), CTextFile::modeClosed);
        EXPECT_EQ(file.Close(), 0);
        // The same object must open normally after the failure.
        EXPECT_EQ(file.Open(existing, 1), 1);  // nothing held back from the failure
    }
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"e.txt"});
}

TEST_F(TextFileTest, OpenFailsWhenNoBlockCanBeHad) {
    const std::string path = m_dir.File("a.txt");
    ASSERT_EQ(WriteBytes(path, "old\r\n"), 1);
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        // Set again for each mode, as both reading and writing need a block. In mode 2 the failure
        // must leave the existing file as it was.
        InjectFileFault(FileOp::Alloc, 1);
        CTextFile file;
        EXPECT_EQ(file.Open(path, mode), 0);
        EXPECT_EQ(file.GetMode(), CTextFile::modeClosed);
    }
    // Open already reads from the file, so a failing first read shows up as a failed Open and not
    // at the first ReadLine.
    InjectFileFault(FileOp::Read, 1);
    CTextFile file;
    EXPECT_EQ(file.Open(path, 1), 0);
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"a.txt"});
}

TEST_F(TextFileTest, EmptyingAnExistingFile) {
    const std::string path = m_dir.File("t.txt");
    ASSERT_EQ(WriteBytes(path, "old content\r\n"), 1);
    CTextFile file;
    ASSERT_EQ(file.Open(path, 2), 1);
    EXPECT_EQ(file.Close(), 1);
    bool found = false;
    // An empty result alone could also mean a missing file; found tells them apart.
    EXPECT_EQ(ReadBytes(path, &found), "");
    EXPECT_TRUE(found);
}

// A save that does not complete keeps the old file byte for byte and leaves no temporary file.
TEST_F(TextFileTest, FailedSaveKeepsTheOldFile) {
    const std::string old = "old\r\ncontent\r\n";
    struct FaultCase {
        const char* name;
        FileOp op;
        int nth;
        int lines;        // 256-byte lines written; 253 fill the buffer once
        int failingLine;  // the WriteLine that answers -1, 0 for none
    };
    const FaultCase cases[] = {
        {"last_write", FileOp::Write, 1, 3, 0},
        {"last_write_after_a_full_buffer", FileOp::Write, 2, 254, 0},
        {"flush", FileOp::Flush, 1, 3, 0},
        {"sync", FileOp::Sync, 1, 3, 0},
        {"rename", FileOp::Rename, 1, 3, 0},
        {"buffer_write", FileOp::Write, 1, 255, 253},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir.File("target.txt");
        ASSERT_EQ(WriteBytes(path, old), 1);
        // Clears what the previous case left, so that nth applies to this case alone.
        ClearFileFaults();
        InjectFileFault(c.op, c.nth);
        CTextFile file;
        ASSERT_EQ(file.Open(path, 2), 1);
        for (int i = 1; i <= c.lines; ++i) {
            const bool failed = c.failingLine && i >= c.failingLine;
            EXPECT_EQ(file.WriteLine(X(256)), failed ? -1 : 256) << "line " << i;
        }
        EXPECT_EQ(file.Close(), 0);
        EXPECT_EQ(file.GetMode(), CTextFile::modeClosed);
        // The failed Close has already closed the file, so a second one finds nothing to do.
        EXPECT_EQ(file.Close(), 0);
        EXPECT_EQ(ReadBytes(path), old);
        EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"target.txt"});
    }
}

TEST_F(TextFileTest, WriterDestroyedWithoutCloseKeepsTheOldFile) {
    const std::string path = m_dir.File("target.txt");
    ASSERT_EQ(WriteBytes(path, "old\r\n"), 1);
    {
        CTextFile file;
        ASSERT_EQ(file.Open(path, 2), 1);
        for (int i = 0; i < 300; ++i) file.WriteLine(X(256));  // one piece already written
    }
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"target.txt"});
}

}  // namespace
