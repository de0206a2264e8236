// SPDX-License-Identifier: MIT
#include <sys/stat.h>

#include <clocale>
#include <cstdlib>

#include "doc_fixture.h"

namespace {

using DataFileTest = DocTest;

// Checks how CQeltPrintDoc reads a measurement from a text file, keeps it and writes it back. The
// line parser is driven directly from a table; other tests write files into the fixture's
// temporary folder, import them, and compare the points with DataLine, DataFreq and DataLevel and
// the record with ExpectSameRecord. A measurement is 251 data lines, optionally followed by a date
// line and up to three comments. The clock, the source for new documents and the locale are shared
// by the process, so a test that changes one puts it back.
struct ParseCase {
    const char* name;
    std::string text;
    double freq;
    double level;
};

TEST_F(DataFileTest, ParseDataLineSplitsTwoFields) {
    const std::string digits32 = "12345678901234567890123456789012";
    // A field holds at most 32 bytes, and the byte after a full field is skipped whatever it is.
    // Of the 35 digits, 345,5 remains after the first 32; the 3 is passed over like a separator
    // and the second field is 45. After exactly 32 digits the skipped byte is the comma, so the
    // level is 5. In a second field of 31 blanks and 78, the 7 is byte 32 and the 8 is lost.
    const ParseCase cases[] = {
        {"comma", "1000,-3.5", 1000.0, -3.5},
        {"blanks_around", "  1000 ,  -3.5  ", 1000.0, -3.5},
        {"tab", "1000\t-3.5", 1000.0, -3.5},
        {"other_control_byte", "1000\x01-3.5", 1000.0, -3.5},
        {"third_field_ignored", "1000,-3.5,77", 1000.0, -3.5},
        {"semicolon_is_no_separator", "1000;-3.5", 1000.0, 0.0},
        {"blanks_only", "     ", 0.0, 0.0},
        {"first_field_only", "1000", 1000.0, 0.0},
        {"empty_first_field", ",-3.5", 0.0, -3.5},
        {"exponents", "1e3,2.5E1", 1000.0, 25.0},
        {"no_hex_no_words", "0x10,inf", 0.0, 0.0},
        {"high_bytes_are_ordinary", "12\xe8\xa8\x88,3", 12.0, 3.0},
        {"comma_decimal_is_two_fields", "20,66,1", 20.0, 66.0},
        {"field_of_35_digits", digits32 + "345,5", 12345678901234567890123456789012.0, 45.0},
        {"field_of_exactly_32_then_comma", digits32 + ",5", 12345678901234567890123456789012.0,
         5.0},
        {"field_of_exactly_32_then_end", digits32, 12345678901234567890123456789012.0, 0.0},
        {"second_field_cut_at_32", "1," + std::string(32, ' ') + "7", 1.0, 0.0},
        {"second_field_32_bytes", "1," + std::string(31, ' ') + "78", 1.0, 7.0},
    };
    CQeltPrintDoc doc;
    int count = 0;
    // One document takes all the cases. Each call adds an entry, even for a text of blanks, and
    // returns the new count, so the values just parsed are at count - 1.
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(doc.ParseDataLine(c.text.c_str()), ++count);
        EXPECT_EQ(doc.GetFreq(count - 1), c.freq);
        EXPECT_EQ(doc.GetLevel(count - 1), c.level);
    }
}

// Fills the tables, then parses one line more. That call must return the unchanged count and leave
// the last entry alone: its frequency stays 1 and does not become 3.
TEST_F(DataFileTest, ParseDataLineStopsAtTheEndOfTheTables) {
    CQeltPrintDoc doc;
    for (int i = 0; i < CQeltPrintDoc::kTableSize; ++i) ASSERT_EQ(doc.ParseDataLine("1,2"), i + 1);
    EXPECT_EQ(doc.ParseDataLine("3,4"), CQeltPrintDoc::kTableSize);
    EXPECT_EQ(doc.GetFreq(CQeltPrintDoc::kTableSize - 1), 1.0);
}

TEST_F(DataFileTest, ImportsAMeasurement) {
    const std::string path = m_dir.File("qelt.csv");
    ASSERT_EQ(WriteBytes(path, CrLfLines(DataLines(251))), 1);
    CQeltPrintDoc doc;
    doc.TakeRecord(DistinctRecord());
    EXPECT_EQ(doc.ImportDataFile(path), 1);
    EXPECT_EQ(doc.IsDataValid(), 1);
    EXPECT_EQ(doc.GetPointCount(), 251);
    EXPECT_EQ(doc.GetTraceIndex(), 0);
    for (int i = 0; i < 251; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(doc.GetLine(i), DataLine(i));
        ASSERT_EQ(doc.GetFreq(i), DataFreq(i));
        ASSERT_EQ(doc.GetLevel(i), DataLevel(i));
    }
    // Success moves the file name, its flag and the working folder to the imported file and clears
    // the comments; colours, widths, data path and title stay as they were in the record.
    DisplayRecord expected = DistinctRecord();
    expected.fileName = path;
    expected.hasFileName = 1;
    expected.workDir = m_dir.Path();
    expected.comment1 = expected.comment2 = expected.comment3 = "";
    ExpectSameRecord(doc.Current(), expected);
    std::string date;
    doc.GetDateText(date);
    EXPECT_EQ(date, m_now);
}

// pointCount is the number of leading lines taken before the import gave up, and so the index at
// which the tables go over to the earlier import's points.
struct FailCase {
    const char* name;
    std::string bytes;
    int pointCount;
};

// A failed import keeps the new file's first points and the earlier import's later ones; the
// record and the date stay as they were.
TEST_F(DataFileTest, FailedImportLeavesWhatTheRulesSay) {
    std::vector<std::string> withEmpty = DataLines(251, 1);
    withEmpty[100] = "";
    std::vector<std::string> withZero = DataLines(251, 1);
    // The zero byte is built by count because a string made from a literal would end at it. When
    // read, the line looks empty and stops the import at 7 points.
    withZero[7] = std::string(1, '\0') + "5,5";
    // The 251 lines after the 0x1A byte would make a valid import by themselves; reading ends at
    // that byte all the same.
    std::string ctrlZ = CrLfLines(DataLines(30, 1)) + "\x1a" + CrLfLines(DataLines(251, 1));
    std::string noLastEnd = CrLfLines(DataLines(251, 1));
    noLastEnd.resize(noLastEnd.size() - 2);
    const FailCase cases[] = {
        {"250_lines", CrLfLines(DataLines(250, 1)), 250},
        {"last_line_without_line_end", noLastEnd, 250},
        {"empty_line_then_more", CrLfLines(withEmpty), 100},
        {"line_beginning_with_zero_byte", CrLfLines(withZero), 7},
        {"ctrl_z", ctrlZ, 30},
        {"empty_file", "", 0},
    };
    const std::string first = m_dir.File("first.csv");
    ASSERT_EQ(WriteBytes(first, CrLfLines(DataLines(251)) + "first date\r\n"), 1);
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        CQeltPrintDoc doc;
        ASSERT_EQ(doc.ImportDataFile(first), 1);
        // A successful import clears the comments, so the record is put in after it; now there are
        // comments that the failed import must leave alone.
        DisplayRecord before = DistinctRecord();
        doc.TakeRecord(before);
        const std::string path = m_dir.File("bad.csv");
        ASSERT_EQ(WriteBytes(path, c.bytes), 1);
        EXPECT_EQ(doc.ImportDataFile(path), 0);
        EXPECT_EQ(doc.IsDataValid(), 0);
        EXPECT_EQ(doc.GetPointCount(), c.pointCount);
        for (int i = 0; i < 251; ++i) {
            const int variant = i < c.pointCount ? 1 : 0;
            ASSERT_EQ(doc.GetLine(i), DataLine(i, variant)) << i;
            ASSERT_EQ(doc.GetFreq(i), DataFreq(i, variant)) << i;
            ASSERT_EQ(doc.GetLevel(i), DataLevel(i, variant)) << i;
        }
        ExpectSameRecord(doc.Current(), before);
        std::string date;
        doc.GetDateText(date);
        EXPECT_EQ(date, "first date");
    }
}

TEST_F(DataFileTest, ImportThatCannotOpenChangesOnlyValidity) {
    const std::string first = m_dir.File("first.csv");
    ASSERT_EQ(WriteBytes(first, CrLfLines(DataLines(251)) + "first date\r\n"), 1);
    for (const std::string& path : {std::string(), m_dir.File("missing.csv"), m_dir.Path()}) {
        SCOPED_TRACE(path);
        CQeltPrintDoc doc;
        ASSERT_EQ(doc.ImportDataFile(first), 1);
        const DisplayRecord before = doc.Current();
        EXPECT_EQ(doc.ImportDataFile(path), 0);
        EXPECT_EQ(doc.IsDataValid(), 0);
        EXPECT_EQ(doc.GetPointCount(), 251);
        EXPECT_EQ(doc.GetLine(0), DataLine(0));
        ExpectSameRecord(doc.Current(), before);
    }
}

// The lines after the data have a fixed order: date, then three comments. Reading them ends at the
// first line that is empty or lacks its CR LF, and what follows is dropped even if it has text.
struct TailCase {
    const char* name;
    std::string tail;  // bytes after the 251 data lines
    const char* date;  // nullptr: the moment of the import
    const char* comment1;
    const char* comment2;
    const char* comment3;
};

// The tail cannot make the import fail. The date line is taken as plain text, whatever its form;
// if it is empty, the clock gives the date and C1 to C3 are lost.
TEST_F(DataFileTest, DateLineAndComments) {
    const TailCase cases[] = {
        {"none", "", nullptr, "", "", ""},
        {"date_only", "2001-2-3  4:05\r\n", "2001-2-3  4:05", "", "", ""},
        {"all_three", "D\r\nC1\r\nC2\r\nC3\r\n", "D", "C1", "C2", "C3"},
        {"later_lines_ignored", "D\r\nC1\r\nC2\r\nC3\r\nC4\r\n", "D", "C1", "C2", "C3"},
        {"date_in_any_form", "yesterday\r\nC1\r\n", "yesterday", "C1", "", ""},
        {"empty_date", "\r\nC1\r\nC2\r\nC3\r\n", nullptr, "", "", ""},
        {"empty_first_comment", "D\r\n\r\nC2\r\nC3\r\n", "D", "", "", ""},
        {"empty_second_comment", "D\r\nC1\r\n\r\nC3\r\n", "D", "C1", "", ""},
        {"third_comment_missing", "D\r\nC1\r\nC2\r\n", "D", "C1", "C2", ""},
        {"third_comment_without_end", "D\r\nC1\r\nC2\r\nC3", "D", "C1", "C2", ""},
    };
    const std::string path = m_dir.File("saved.csv");
    for (const TailCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(WriteBytes(path, CrLfLines(DataLines(251)) + c.tail), 1);
        CQeltPrintDoc doc;
        doc.TakeRecord(DistinctRecord());  // comments that must not survive
        ASSERT_EQ(doc.ImportDataFile(path), 1);
        std::string date;
        doc.GetDateText(date);
        EXPECT_EQ(date, c.date ? c.date : m_now);
        EXPECT_EQ(doc.Current().comment1, c.comment1);
        EXPECT_EQ(doc.Current().comment2, c.comment2);
        EXPECT_EQ(doc.Current().comment3, c.comment3);
        EXPECT_EQ(doc.Current().title, DistinctRecord().title);
    }
}

// Month, day and hour are written without padding, the minute with two digits, the seconds not at
// all, and two blanks stand before the hour, so a time of 9:05:00 ends the text as 9:05.
TEST_F(DataFileTest, DateTextForm) {
    struct DateCase {
        LocalTime t;
        const char* text;
    };
    const DateCase cases[] = {
        {{2003, 7, 5, 9, 5, 0}, "2003-7-5  9:05"},
        {{1999, 12, 31, 23, 59, 59}, "1999-12-31  23:59"},
        {{2026, 1, 1, 0, 0, 0}, "2026-1-1  0:00"},
        {{2010, 10, 10, 10, 10, 0}, "2010-10-10  10:10"},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.text);
        FixedClock clock(c.t);
        SetClock(&clock);
        CQeltPrintDoc doc;
        EXPECT_EQ(doc.OnNewDocument(), 1);  // the import fails, the date is set all the same
        std::string date;
        doc.GetDateText(date);
        EXPECT_EQ(date, c.text);
    }
    // The clocks of the loop no longer exist here, so the fixture's clock has to be installed
    // again before anything asks for the time.
    SetClock(&m_clock);
}

TEST_F(DataFileTest, SavedFileReadsBackByteForByte) {
    // The empty second comment ends the reading of the tail, so the third never enters the record.
    // That is why the saved copy has an empty line in its place.
    const std::string original =
        CrLfLines(DataLines(251)) + "2001-2-3  4:05\r\n注記一\r\n\r\n" + "third \t comment\r\n";
    const std::string source = m_dir.File("source.csv");
    ASSERT_EQ(WriteBytes(source, original), 1);
    CQeltPrintDoc doc;
    ASSERT_EQ(doc.ImportDataFile(source), 1);
    DisplayRecord r = doc.Current();
    r.comment2 = "second";  // made in the annotation dialog
    doc.TakeRecord(r);

    const std::string copy = m_dir.File("copy.csv");
    ASSERT_EQ(doc.SaveDataFile(copy), 1);
    EXPECT_EQ(ReadBytes(copy),
              CrLfLines(DataLines(251)) + "2001-2-3  4:05\r\n注記一\r\nsecond\r\n\r\n");
    EXPECT_EQ(doc.Current().fileName, copy);
    EXPECT_EQ(doc.Current().workDir, m_dir.Path());
    EXPECT_EQ(doc.Current().hasFileName, 1);

    CQeltPrintDoc back;
    ASSERT_EQ(back.ImportDataFile(copy), 1);
    const std::string again = m_dir.File("again.csv");
    ASSERT_EQ(back.SaveDataFile(again), 1);
    EXPECT_EQ(ReadBytes(again), ReadBytes(copy));
    EXPECT_EQ(back.Current().comment2, "second");
    std::string date;
    back.GetDateText(date);
    EXPECT_EQ(date, "2001-2-3  4:05");
    EXPECT_EQ(DataNames(), (std::vector<std::string>{"again.csv", "copy.csv", "source.csv"}));
}

// A comment keeps 256 bytes. The first is exactly that long and comes back whole, the second loses
// 44 of its 300, and the third shows that the surplus did not spill into the next line.
TEST_F(DataFileTest, LongCommentsAreCutAndTheLaterOnesSurvive) {
    const std::string path = m_dir.File("long.csv");
    ASSERT_EQ(WriteBytes(path, CrLfLines(DataLines(251))), 1);
    CQeltPrintDoc doc;
    ASSERT_EQ(doc.ImportDataFile(path), 1);
    DisplayRecord r = doc.Current();
    r.comment1 = std::string(256, 'a');
    r.comment2 = std::string(300, 'b');
    r.comment3 = "c";
    doc.TakeRecord(r);
    ASSERT_EQ(doc.SaveDataFile(path), 1);
    CQeltPrintDoc back;
    ASSERT_EQ(back.ImportDataFile(path), 1);
    EXPECT_EQ(back.Current().comment1, std::string(256, 'a'));
    EXPECT_EQ(back.Current().comment2, std::string(256, 'b'));
    EXPECT_EQ(back.Current().comment3, "c");
}

TEST_F(DataFileTest, FailedSaveNamesThePathAndKeepsTheOldFile) {
    // Data lines of 256 bytes fill the output buffer before the end, so a write fails midway.
    std::vector<std::string> wide = DataLines(251);
    for (std::string& l : wide) l.resize(256, ' ');
    const std::string source = m_dir.File("wide.csv");
    ASSERT_EQ(WriteBytes(source, CrLfLines(wide)), 1);
    const std::string target = m_dir.File("target.csv");
    const std::string old = "old file\r\n";
    // FileOp::Count stands for no injected fault; the missing folder makes the save fail by
    // itself.
    struct SaveFault {
        const char* name;
        std::string path;
        FileOp op;
    };
    const SaveFault cases[] = {
        {"missing_folder", m_dir.File("nowhere/x.csv"), FileOp::Count},
        {"write_midway", target, FileOp::Write},
        {"sync_at_close", target, FileOp::Sync},
        {"rename_at_close", target, FileOp::Rename},
    };
    for (const SaveFault& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(WriteBytes(target, old), 1);
        CQeltPrintDoc doc;
        ASSERT_EQ(doc.ImportDataFile(source), 1);
        // Placed after the import, so that the fault armed next meets the save and not the
        // preparation.
        ClearFileFaults();
        if (c.op != FileOp::Count)
            InjectFileFault(c.op, 1);
        EXPECT_EQ(doc.SaveDataFile(c.path), 0);
        if (c.op == FileOp::Write) {
            EXPECT_EQ(FileOpCount(FileOp::Write), 1);  // stopped at the first failed piece
        }
        // The path, its folder and the flag are taken over although the save failed, even when
        // that folder does not exist.
        EXPECT_EQ(doc.Current().fileName, c.path);
        EXPECT_EQ(doc.Current().workDir, FolderOfPath(c.path));
        EXPECT_EQ(doc.Current().hasFileName, 1);
        EXPECT_EQ(ReadBytes(target), old);
        // A temporary file left over from the broken save would appear in this listing.
        EXPECT_EQ(DataNames(), (std::vector<std::string>{"target.csv", "wide.csv"}));
    }
}

// The working folder is a line of the settings file: a folder whose name holds a byte that ends
// or stops a line there is never taken, or at the next start the lines would shift.
TEST_F(DataFileTest, AFolderTheSettingsCannotHoldStaysOutOfTheWorkingFolder) {
    struct Case {
        const char* name;
        std::string folder;
        bool taken;
    };
    // The name with 0x1A is written as two literals because a hex escape takes in the hex digits
    // after it, and b is one.
    const Case cases[] = {
        {"line_feed", "a\nb", false},
        {"carriage_return", "a\rb", false},
        {"crlf", "a\r\nb", false},
        {"form_feed", "a\fb", false},
        {"ctrl_z",
         "a\x1A"
         "b",
         false},
        {"tab_is_stored", "a\tb", true},
        {"other_control_byte_is_stored", "a\x01b", true},
        {"plain", "plain", true},
    };
    const DisplayRecord before = DistinctRecord();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = m_dir.File(c.folder) + "/";
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        const std::string source = folder + "m.csv";
        const std::string saved = folder + "saved.csv";
        ASSERT_EQ(WriteBytes(source, CrLfLines(DataLines(251))), 1);
        {
            // This document must close before the settings are read below, because closing it
            // writes them.
            CQeltPrintDoc doc;
            doc.TakeRecord(before);
            ASSERT_EQ(doc.ImportDataFile(source), 1);
            EXPECT_EQ(doc.Current().fileName, source);
            EXPECT_EQ(doc.Current().workDir, c.taken ? folder : before.workDir);
            // The import changed the record, so it is put back to test the save from the same
            // start. This also restores the three comments that the saved file must contain.
            doc.TakeRecord(before);
            // The save itself happens; only the folder stays out of the settings.
            EXPECT_EQ(doc.SaveDataFile(saved), 1);
            EXPECT_EQ(doc.Current().fileName, saved);
            EXPECT_EQ(doc.Current().hasFileName, 1);
            EXPECT_EQ(doc.Current().workDir, c.taken ? folder : before.workDir);
        }
        EXPECT_EQ(ReadBytes(saved),
                  CrLfLines(DataLines(251)) + m_now + "\r\nfirst\r\nsecond\r\nthird\r\n");
        CQeltPrintDoc next;
        DisplayRecord expected = before;
        expected.workDir = c.taken ? folder : before.workDir;
        expected.fileName.clear();
        expected.comment1 = expected.comment2 = expected.comment3 = "";
        expected.hasFileName = 0;
        ExpectSameRecord(next.Current(), expected);
    }
}

// OnNewDocument reads the file at dataPath but treats the result as unsaved data. Unlike
// ImportDataFile it keeps no file name, leaves the working folder, drops the file's comments and
// takes the date from the clock, not from the file's 2001-2-3. With the file missing it still
// returns 1 and resets the same things.
TEST_F(DataFileTest, NewDocumentImportsTheDataPathAsNewData) {
    const std::string path = m_dir.File("qelt.csv");
    ASSERT_EQ(WriteBytes(path, CrLfLines(DataLines(251)) + "2001-2-3  4:05\r\nC1\r\nC2\r\n"), 1);
    for (bool present : {true, false}) {
        SCOPED_TRACE(present);
        CQeltPrintDoc doc;
        DisplayRecord r = DistinctRecord();
        r.dataPath = present ? path : m_dir.File("missing.csv");
        doc.TakeRecord(r);
        doc.SetPathName("/some/earlier.csv");
        EXPECT_EQ(doc.OnNewDocument(), 1);
        EXPECT_EQ(doc.IsDataValid(), present ? 1 : 0);
        EXPECT_EQ(doc.GetPathName(), "");
        EXPECT_EQ(doc.GetLine(250), present ? DataLine(250) : "");
        DisplayRecord expected = r;
        expected.fileName = "";
        expected.hasFileName = 0;
        expected.comment1 = expected.comment2 = expected.comment3 = "";
        ExpectSameRecord(doc.Current(), expected);
        std::string date;
        doc.GetDateText(date);
        EXPECT_EQ(date, m_now);
    }
}

TEST_F(DataFileTest, NewDataSourceOfTheRunTakesThePlaceOfTheDataPath) {
    const std::string configured = m_dir.File("configured.csv");
    const std::string watched = m_dir.File("watched.csv");
    ASSERT_EQ(WriteBytes(configured, CrLfLines(DataLines(251, 1))), 1);
    ASSERT_EQ(WriteBytes(watched, CrLfLines(DataLines(251, 2))), 1);
    struct Case {
        const char* name;
        std::string source;
        std::string read;  // the file whose line 0 the import holds
    };
    const Case cases[] = {{"a source of its own", watched, watched},
                          {"none: the settings' file", "", configured}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQeltPrintDoc::SetNewDataSource(c.source);
        CQeltPrintDoc doc;
        DisplayRecord r = DistinctRecord();
        r.dataPath = configured;
        doc.TakeRecord(r);
        EXPECT_EQ(doc.NewDataPath(), c.read);
        EXPECT_EQ(doc.OnNewDocument(), 1);
        // The source is static, so it is cleared before a later test can inherit it. The checks
        // above are EXPECT, which does not leave the test, so this line is reached.
        CQeltPrintDoc::SetNewDataSource("");
        EXPECT_EQ(doc.GetLine(0), DataLine(0, c.read == watched ? 2 : 1));
        // The settings keep their own file.
        EXPECT_EQ(doc.Current().dataPath, configured);
        EXPECT_EQ(doc.Current().hasFileName, 0);
    }
}

}  // namespace

namespace {

TEST_F(DataFileTest, ExampleMeasurementImports) {
    const std::string path = std::string(QELT_EXAMPLES) + "/qelt_data.csv";
    const std::string bytes = ReadBytes(path);
    // The size is tested first because size() - 2 would wrap round for a shorter file and substr
    // would throw.
    ASSERT_EQ(bytes.size() >= 2 ? bytes.substr(bytes.size() - 2) : "", "\r\n");
    CQeltPrintDoc doc;
    ASSERT_EQ(doc.ImportDataFile(path), 1);
    std::string rebuilt;
    for (int i = 0; i < 251; ++i) {
        rebuilt += doc.GetLine(i) + "\r\n";
        EXPECT_EQ(doc.GetFreq(i), doc.GetFreq(0) + i * (doc.GetFreq(1) - doc.GetFreq(0))) << i;
        EXPECT_TRUE(doc.GetLevel(i) > -40.0 && doc.GetLevel(i) < 5.0) << i;
    }
    EXPECT_EQ(rebuilt, bytes);  // 251 lines ended by CR LF and nothing else
    // Without this, a file with one frequency throughout would pass the spacing check with a step
    // of 0.
    EXPECT_GT(doc.GetFreq(1), doc.GetFreq(0));
}

TEST_F(DataFileTest, ImportIgnoresACommaDecimalLocale) {
    // The locale belongs to the process; the destructor sets it back to C even when an ASSERT
    // leaves the test early.
    struct Guard {
        ~Guard() { std::setlocale(LC_ALL, "C"); }
    } guard;
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    // Proves that the decimal comma is in force; otherwise the checks below would show nothing.
    ASSERT_EQ(std::atof("20.66"), 20.0);
    std::vector<std::string> lines = DataLines(251);
    lines[0] = "20.66,-3.25";
    const std::string path = m_dir.File("de.csv");
    ASSERT_EQ(WriteBytes(path, CrLfLines(lines)), 1);
    CQeltPrintDoc doc;
    ASSERT_EQ(doc.ImportDataFile(path), 1);
    EXPECT_EQ(doc.GetFreq(0), 20.66);
    EXPECT_EQ(doc.GetLevel(0), -3.25);
    // The level is -37.5, from (250 * 7) % 160 = 150 quarters; a reader that stopped at the point
    // would give -37.
    EXPECT_EQ(doc.GetLevel(250), DataLevel(250));
}

}  // namespace
