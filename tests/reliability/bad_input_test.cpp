// SPDX-License-Identifier: MIT
// Whatever a data file or the settings file holds, import and drawing end at once with the
// result the rules give, and draw either the graph or the no-data notice.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "reliability/reliability_fixture.h"
#include "text/text.h"

namespace {

// An import that blocks (a pipe or a device read) ends the test with a message instead of
// hanging it.
void OnBlockedRead(int) {
    const char message[] = "an import blocked on its input\n";
    if (::write(2, message, sizeof message - 1) < 0) {
    }
    ::_exit(1);
}

const double kInf = std::numeric_limits<double>::infinity();

// The measurement of variant 0 with line `index` (from 0) replaced by `line`.
std::string WithLine(int index, const std::string& line, const std::string& base) {
    std::string text;
    std::size_t start = 0;
    for (int i = 0; start < base.size(); ++i) {
        const std::size_t end = base.find("\r\n", start);
        text += (i == index ? line : base.substr(start, end - start)) + "\r\n";
        start = end + 2;
    }
    return text;
}
std::string WithLine(int index, const std::string& line) {
    return WithLine(index, line, MeasurementText(0));
}

std::string RandomBytes(std::size_t n) {
    std::mt19937 random(1234567);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Every line ended by CR LF, LF or CR in turn.
std::string MixedLineEnds() {
    const char* const ends[] = {"\r\n", "\n", "\r"};
    const std::string lines = MeasurementText(0, "\n");
    std::string text;
    std::size_t start = 0;
    for (int i = 0; start < lines.size(); ++i) {
        const std::size_t end = lines.find('\n', start);
        text += lines.substr(start, end - start) + ends[i % 3];
        start = end + 1;
    }
    return text;
}

// Lines that begin with a blank after a lone CR: the CR stays in the line, so the whole file is
// one long line, delivered in pieces of 256 bytes, far fewer than 251.
std::string JoinedByBlanks() {
    std::string text;
    for (int i = 0; i < CQeltPrintDoc::kPointCount; ++i)
        text += " " + std::to_string(100 * (i + 1)) + ",-1\r";
    return text;
}

class BadInputTest : public ReliabilityTest {
protected:
    // Makes a file at path and returns 1, or 0 when it cannot be made here.
    using Maker = std::function<int(const std::string& path)>;
    static Maker Bytes(std::string bytes) {
        return [bytes](const std::string& path) { return WriteBytes(path, bytes); };
    }
    // head, then a hole up to size bytes.
    static Maker Sparse(std::string head, long long size) {
        return [head, size](const std::string& path) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const bool ok =
                fd >= 0 &&
                ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()) &&
                ::ftruncate(fd, static_cast<off_t>(size)) == 0;
            if (fd >= 0)
                ::close(fd);
            return ok ? 1 : 0;
        };
    }
};

struct Point {
    int index;
    double freq;
    double level;
};

TEST_F(BadInputTest, DataFilesImportAndDrawAsTheRulesSay) {
    const std::string big(1 << 20, '9');
    const double nines32 = TextToDouble(std::string(32, '9').c_str());
    struct Row {
        const char* name;
        Maker make;
        int imported;
        std::vector<Point> points;  // values to check when imported
        int pointCount;             // points stored when not imported
    };
    const Row rows[] = {
        {"empty file", Bytes(""), 0, {}, 0},
        {"byte-order mark",
         Bytes("\xEF\xBB\xBF" + MeasurementText(0)),
         1,
         {{0, 0.0, MeasuredLevel(0, 0)}, {1, MeasuredFreq(1, 0), MeasuredLevel(1, 0)}},
         0},
        {"0 byte inside a line",
         Bytes(WithLine(5, "600" + std::string(1, '\0') + ",-9")),
         1,
         {{5, 600.0, 0.0}},
         0},
        {"0 byte first in a line", Bytes(WithLine(5, std::string(1, '\0') + "600,-9")), 0, {}, 5},
        {"CR only",
         Bytes(MeasurementText(0, "\r")),
         1,
         {{250, MeasuredFreq(250, 0), MeasuredLevel(250, 0)}},
         0},
        {"LF only",
         Bytes(MeasurementText(0, "\n")),
         1,
         {{250, MeasuredFreq(250, 0), MeasuredLevel(250, 0)}},
         0},
        {"mixed line ends",
         Bytes(MixedLineEnds()),
         1,
         {{250, MeasuredFreq(250, 0), MeasuredLevel(250, 0)}},
         0},
        {"lone CR before a blank joins lines", Bytes(JoinedByBlanks()), 0, {}, -1},
        {"1 MB of random bytes", Bytes(RandomBytes(1 << 20)), 0, {}, -1},
        {"1 MB line without a line end",
         Bytes(big),
         1,
         {{0, nines32, nines32}, {250, nines32, nines32}},
         0},
        {"nan", Bytes(WithLine(3, "nan,nan")), 1, {{3, 0.0, 0.0}}, 0},
        {"inf", Bytes(WithLine(3, "inf,-inf")), 1, {{3, 0.0, 0.0}}, 0},
        {"1e309", Bytes(WithLine(3, "1e309,-1e309")), 1, {{3, kInf, -kInf}}, 0},
        {"1e-400", Bytes(WithLine(3, "1e-400,-1e-400")), 1, {{3, 0.0, 0.0}}, 0},
        {"hexadecimal", Bytes(WithLine(3, "0x1p3,0x10")), 1, {{3, 0.0, 0.0}}, 0},
        {"decimal comma", Bytes(WithLine(3, "1,5")), 1, {{3, 1.0, 5.0}}, 0},
        {"30 digits",
         Bytes(WithLine(3, "123456789012345678901234567890,-123456789012345678901234567890")),
         1,
         {{3, 1.2345678901234568e29, -1.2345678901234568e29}},
         0},
        {"levels at the double limits",
         Bytes(WithLine(0, "1e308,1.7976931348623157e308",
                        WithLine(250, "-1e308,-1.7976931348623157e308"))),
         1,
         {{0, 1e308, 1.7976931348623157e308}},
         0},
        {"200 MB file",
         Sparse(MeasurementText(0), 200LL << 20),
         1,
         {{250, MeasuredFreq(250, 0), MeasuredLevel(250, 0)}},
         0},
        // Only the lines that the import can take are read, whatever the file's length.
        {"3 GB file, beyond a 32-bit length",
         Sparse(MeasurementText(0), 3LL << 30),
         1,
         {{250, MeasuredFreq(250, 0), MeasuredLevel(250, 0)}},
         0},
        {"3 GB of 0 bytes", Sparse("", 3LL << 30), 0, {}, 0},
        {"a folder",
         [](const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0 ? 1 : 0; },
         0,
         {},
         -2},
        {"a named pipe without writer",
         [](const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0 ? 1 : 0; },
         0,
         {},
         -2},
        {"a device",
         [](const std::string& path) { return ::symlink("/dev/zero", path.c_str()) == 0 ? 1 : 0; },
         0,
         {},
         -2},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = File("input" + std::to_string(n++));
        ASSERT_EQ(row.make(path), 1);
        CQeltPrintDoc doc;
        // An earlier good import shows what a failed open leaves alone.
        ASSERT_EQ(WriteBytes(File("good.csv"), MeasurementText(1)), 1);
        ASSERT_EQ(doc.ImportDataFile(File("good.csv")), 1);
        ::signal(SIGALRM, OnBlockedRead);
        ::alarm(20);
        const int imported = doc.ImportDataFile(path);
        ::alarm(0);
        ::signal(SIGALRM, SIG_DFL);
        EXPECT_EQ(imported, doc.IsDataValid());
        if (row.imported >= 0) {
            EXPECT_EQ(imported, row.imported);
        }
        if (imported == 1) {
            EXPECT_EQ(doc.GetPointCount(), CQeltPrintDoc::kPointCount);
            for (const Point& p : row.points) {
                SCOPED_TRACE("point " + std::to_string(p.index));
                EXPECT_DOUBLE_EQ(doc.GetFreq(p.index), p.freq);
                EXPECT_DOUBLE_EQ(doc.GetLevel(p.index), p.level);
            }
        } else if (row.pointCount == -2) {
            // Not opened at all: the points of the good import are still there.
            EXPECT_EQ(doc.GetPointCount(), CQeltPrintDoc::kPointCount);
            EXPECT_EQ(doc.GetFreq(250), MeasuredFreq(250, 1));
        } else if (row.pointCount >= 0) {
            EXPECT_EQ(doc.GetPointCount(), row.pointCount);
        } else {
            EXPECT_LT(doc.GetPointCount(), CQeltPrintDoc::kPointCount);
        }
        const DrawnPicture picture = DrawDocument(doc);
        const int lines = imported ? kLinesWithData : kLinesWithoutData;
        EXPECT_EQ(picture.screenLines, lines);
        EXPECT_EQ(picture.printLines, lines);
        EXPECT_TRUE(picture.screenBalanced);
        EXPECT_TRUE(picture.printBalanced);
    }
}

// Each line of a good settings file damaged in turn, in three ways: emptied, replaced by
// letters, removed. A bad header or a missing line costs every setting; a number line without
// digits reads as 0; a text may be empty or any text. The drawing uses what was loaded.
TEST_F(BadInputTest, SettingsWithEachLineDamaged) {
    const std::vector<std::string> good = {"Qelt Print Data V1.001",
                                           "255",
                                           "3",
                                           "65280",
                                           "4",
                                           "16711680",
                                           "5",
                                           "7",
                                           "8",
                                           "9",
                                           "10",
                                           "/opt/qelt/qelt_data.csv",
                                           "Sweep",
                                           "/opt/qelt/"};
    const std::string dataFile = File("measurement.csv");
    ASSERT_EQ(WriteBytes(dataFile, MeasurementText(0)), 1);
    enum Damage { kEmpty, kLetters, kRemoved };
    const char* const damageNames[] = {"emptied", "letters", "removed"};
    for (int damage = kEmpty; damage <= kRemoved; ++damage) {
        for (std::size_t line = 0; line < good.size(); ++line) {
            SCOPED_TRACE(std::string(damageNames[damage]) + " line " + std::to_string(line + 1));
            std::vector<std::string> lines = good;
            if (damage == kRemoved)
                lines.erase(lines.begin() + static_cast<long>(line));
            else
                lines[line] = damage == kEmpty ? "" : "abc";
            std::string text;
            for (const std::string& l : lines) text += l + "\r\n";
            ASSERT_EQ(WriteBytes(IniPath(), text), 1);

            const bool isText = line >= 11;
            const bool defaults = damage == kRemoved || line == 0 || (damage == kEmpty && !isText);
            CQeltPrintDoc doc;
            const DisplayRecord& r = doc.Current();
            if (defaults) {
                EXPECT_EQ(r.widths[0], 2);
                EXPECT_EQ(r.widths[2], 1);
                EXPECT_EQ(r.colors[0], 0u);
                EXPECT_EQ(r.title, "QELT Data Print");
                EXPECT_EQ(r.dataPath, m_dir.File("qelt_data.csv"));
            } else {
                const std::string expected = damage == kEmpty ? "" : "abc";
                for (int i = 0; i < 5; ++i) {
                    const std::size_t colorLine = 1 + 2 * i, widthLine = 2 + 2 * i;
                    EXPECT_EQ(r.colors[i],
                              line == colorLine
                                  ? 0u
                                  : static_cast<COLORREF>(TextToInt(good[colorLine].c_str())));
                    EXPECT_EQ(r.widths[i],
                              line == widthLine ? 0 : TextToInt(good[widthLine].c_str()));
                }
                EXPECT_EQ(r.dataPath, line == 11 ? expected : good[11]);
                EXPECT_EQ(r.title, line == 12 ? expected : good[12]);
                EXPECT_EQ(r.workDir, line == 13 ? expected : good[13]);
            }
            ASSERT_EQ(doc.ImportDataFile(dataFile), 1);
            const DrawnPicture picture = DrawDocument(doc);
            ASSERT_EQ(picture.screenPenWidths.size(), 3u);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(picture.screenPenWidths[i], r.widths[i]);
                EXPECT_EQ(picture.screenPenColors[i], r.colors[i]);
            }
            EXPECT_TRUE(picture.screenBalanced && picture.printBalanced);
        }
    }
}

// A settings file that is no regular file is neither waited on when loading nor replaced when
// saving: the defaults hold, the settings go to the user's own folder, and the pipe or folder
// is still there afterwards.
TEST_F(BadInputTest, SettingsPathThatIsNoFile) {
    struct Row {
        const char* name;
        Maker make;
        bool (*still)(const struct stat&);
    };
    const Row rows[] = {
        {"named pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0 ? 1 : 0; },
         [](const struct stat& st) { return S_ISFIFO(st.st_mode) != 0; }},
        {"folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0 ? 1 : 0; },
         [](const struct stat& st) { return S_ISDIR(st.st_mode) != 0; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(row.make(IniPath()), 1);
        {
            ::signal(SIGALRM, OnBlockedRead);
            ::alarm(20);
            CQeltPrintDoc doc;
            EXPECT_EQ(doc.Current().title, "QELT Data Print");
            EXPECT_EQ(doc.Current().widths[0], 2);
            doc.SaveSettings();
            ::alarm(0);
            ::signal(SIGALRM, SIG_DFL);
        }
        struct stat st;
        ASSERT_EQ(::lstat(IniPath().c_str(), &st), 0);
        EXPECT_TRUE(row.still(st));
        EXPECT_EQ(Names(), std::vector<std::string>({"qeltprint.ini"}));
        const std::string userIni = m_homeDir.File(".config/qeltprint/qeltprint.ini");
        bool found = false;
        ReadBytes(userIni, &found);
        EXPECT_TRUE(found);
        ::remove(IniPath().c_str());
        ::remove(userIni.c_str());
    }
}

}  // namespace
