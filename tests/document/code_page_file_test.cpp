// SPDX-License-Identifier: MIT
#include "doc_fixture.h"
#include "support/code_page_fixtures.h"

namespace {

using CodePageFileTest = DocTest;

const char kDate[] = "2026-12-20  15:03";

// A saved data file: the 251 lines, the date line and the three comments as bytes.
std::string SavedFile(const std::string& c1, const std::string& c2, const std::string& c3,
                      const std::string& date = kDate) {
    std::vector<std::string> lines = DataLines(251);
    lines.insert(lines.end(), {date, c1, c2, c3});
    return CrLfLines(lines);
}

struct FileCase {
    std::string name;
    std::string bytes;     // the file
    std::string texts[3];  // its comments as the record holds them
};

// The files of the Windows program, one for each kind of character, and files that hold both
// encodings or bytes of neither, whose bytes are kept as they are.
std::vector<FileCase> FileCases() {
    std::vector<FileCase> cases;
    for (const Cp932Text& t : Cp932Texts())
        cases.push_back({std::string("code page 932: ") + t.name,
                         SavedFile(t.bytes, "plain ASCII", t.bytes),
                         {t.text, "plain ASCII", t.text}});
    const std::string sjis = HexBytes("83 65 83 58 83 67");  // テスト
    cases.push_back({"UTF-8", SavedFile("テスト", "①", "ｿﾌﾄ"), {"テスト", "①", "ｿﾌﾄ"}});
    cases.push_back(
        {"code page 932 and UTF-8 mixed", SavedFile(sjis, "測定", ""), {sjis, "測定", ""}});
    // A lead byte with nothing after it: no character of either.
    const std::string cut = "ok" + HexBytes("83");
    cases.push_back({"a character cut short", SavedFile(sjis, cut, "x"), {sjis, cut, "x"}});
    const std::string stray = "ok" + HexBytes("ff fe") + "end";
    cases.push_back({"bytes of neither", SavedFile(stray, "", ""), {stray, "", ""}});
    return cases;
}

TEST_F(CodePageFileTest, ASavedFileIsReadInItsEncodingAndSavedBackByteForByte) {
    for (const FileCase& c : FileCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(WriteBytes(m_dir.File("in.csv"), c.bytes), 1);
        CQeltPrintDoc doc;
        ASSERT_EQ(doc.ImportDataFile(m_dir.File("in.csv")), 1);
        EXPECT_EQ(doc.Current().comment1, c.texts[0]);
        EXPECT_EQ(doc.Current().comment2, c.texts[1]);
        EXPECT_EQ(doc.Current().comment3, c.texts[2]);
        std::string date;
        doc.GetDateText(date);
        EXPECT_EQ(date, kDate);
        for (int i = 0; i < CQeltPrintDoc::kPointCount; ++i)
            ASSERT_EQ(doc.GetLine(i), DataLine(i)) << "line " << i + 1;
        // Unedited, the save gives back what came in.
        DisplayRecord record;
        doc.CopyCurrentRecord(record);
        doc.TakeRecord(record);
        ASSERT_EQ(doc.SaveDataFile(m_dir.File("out.csv")), 1);
        EXPECT_EQ(ReadBytes(m_dir.File("out.csv")), c.bytes);
        EXPECT_EQ(doc.SavedInUtf8Instead(), 0);
    }
}

// An edited file of the Windows program stays one as long as its comments fit the code page;
// a character it cannot hold makes the whole file UTF-8, and the save says so.
TEST_F(CodePageFileTest, AnEditedFileGoesBackInItsEncodingOrWholeInUtf8) {
    const std::string sjisFile = SavedFile(HexBytes("83 65 83 58 83 67"), "x", HexBytes("87 40"));
    struct EditCase {
        const char* name;
        std::string in;
        bool newData;  // opened as the unit's output file, not as a saved file
        std::string comment2;
        std::string out;
        int inUtf8Instead;
    };
    const EditCase cases[] = {
        {"code page 932, a comment it holds", sjisFile, false, "周波数特性の確認",
         SavedFile(HexBytes("83 65 83 58 83 67"),
                   HexBytes("8e fc 94 67 90 94 93 c1 90 ab 82 cc 8a 6d 94 46"), HexBytes("87 40")),
         0},
        {"code page 932, an emoji", sjisFile, false, "良好 😀", SavedFile("テスト", "良好 😀", "①"),
         1},
        // The code page has only U+2015 where U+2014 is asked for, and gives U+2015 back.
        {"code page 932, an em dash", sjisFile, false, "a—b", SavedFile("テスト", "a—b", "①"), 1},
        {"code page 932, a yen sign", sjisFile, false, "¥100", SavedFile("テスト", "¥100", "①"), 1},
        // ﾃｽ is C3 BD, UTF-8 for ý: without テ beside it the file would come back as UTF-8.
        {"code page 932 that would read back as UTF-8",
         SavedFile(HexBytes("c3 bd"), HexBytes("83 65"), "x"), false, "abc",
         SavedFile("ﾃｽ", "abc", "x"), 1},
        {"UTF-8", SavedFile("テスト", "x", "①"), false, "周波数",
         SavedFile("テスト", "周波数", "①"), 0},
        {"new data from a file of the Windows program", sjisFile, true, "周波数",
         SavedFile("", "周波数", "", m_now), 0},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(WriteBytes(m_dir.File("in.csv"), c.in), 1);
        CQeltPrintDoc doc;
        if (c.newData) {
            DisplayRecord settings = doc.Current();
            settings.dataPath = m_dir.File("in.csv");
            doc.TakeRecord(settings);
            ASSERT_EQ(doc.OnNewDocument(), 1);
        } else {
            ASSERT_EQ(doc.ImportDataFile(m_dir.File("in.csv")), 1);
        }
        DisplayRecord record;
        doc.CopyCurrentRecord(record);
        record.comment2 = c.comment2;
        doc.TakeRecord(record);
        ASSERT_EQ(doc.SaveDataFile(m_dir.File("out.csv")), 1);
        EXPECT_EQ(ReadBytes(m_dir.File("out.csv")), c.out);
        EXPECT_EQ(doc.SavedInUtf8Instead(), c.inUtf8Instead);
        // Once UTF-8, the file stays so: the next save says nothing more.
        ASSERT_EQ(doc.SaveDataFile(m_dir.File("out.csv")), 1);
        EXPECT_EQ(ReadBytes(m_dir.File("out.csv")), c.out);
        EXPECT_EQ(doc.SavedInUtf8Instead(), 0);
    }
}

// The settings file of the Windows program: its colours, widths and title carry over, its
// Windows paths give way to the user's defaults, and it is written back in its code page.
TEST_F(CodePageFileTest, TheWindowsProgramsSettingsFileCarriesOver) {
    for (const Cp932Text& t : Cp932Texts()) {
        SCOPED_TRACE(t.name);
        ASSERT_EQ(WriteBytes(IniPath(), WindowsSettingsFile(t.bytes)), 1);
        std::string defaultDir;
        {
            CQeltPrintDoc doc;
            defaultDir = doc.GetDefaultDir();
            DisplayRecord expected;
            const COLORREF colors[5] = {255, 65280, 16711680, 0, 0};
            const int widths[5] = {3, 2, 4, 0, 0};
            for (int i = 0; i < 5; ++i) {
                expected.colors[i] = colors[i];
                expected.widths[i] = widths[i];
            }
            expected.dataPath = defaultDir + "qelt_data.csv";
            expected.title = t.text;
            expected.workDir = defaultDir;
            ExpectSameRecord(doc.Current(), expected);
        }
        // The file as it came, but for the two paths.
        EXPECT_EQ(
            ReadBytes(IniPath()),
            CrLfLines({"Qelt Print Data V1.001", "255", "3", "65280", "2", "16711680", "4", "0",
                       "0", "0", "0", defaultDir + "qelt_data.csv", t.bytes, defaultDir}));
    }
}

// A title of the code page that is UTF-8 too (ﾃｽ is C3 BD, ý) kept the file code page 932 only
// beside its Windows folder: without it the file is written in UTF-8, and the title comes back.
TEST_F(CodePageFileTest, SettingsThatWouldNotReadBackInTheCodePageAreWrittenInUtf8) {
    ASSERT_EQ(WriteBytes(IniPath(), WindowsSettingsFile(HexBytes("c3 bd"))), 1);
    std::string defaultDir;
    {
        CQeltPrintDoc doc;
        defaultDir = doc.GetDefaultDir();
        EXPECT_EQ(doc.Current().title, "ﾃｽ");
    }
    EXPECT_EQ(ReadBytes(IniPath()),
              CrLfLines({"Qelt Print Data V1.001", "255", "3", "65280", "2", "16711680", "4", "0",
                         "0", "0", "0", defaultDir + "qelt_data.csv", "ﾃｽ", defaultDir}));
    CQeltPrintDoc next;
    EXPECT_EQ(next.Current().title, "ﾃｽ");
}

// Only a path of the Windows program's kind is taken for one: a drive letter or backslashes, and
// no slash.
TEST_F(CodePageFileTest, WindowsPathsInTheSettingsAreTakenAsTheDefaults) {
    struct PathCase {
        const char* path;
        bool windows;
    };
    const PathCase cases[] = {
        {"C:\\QELT\\QELT_DATA.CSV", true},
        {"d:qelt.csv", true},
        {"\\\\server\\share\\qelt.csv", true},
        {"qelt\\data.csv", true},
        {"/mnt/c/QELT\\QELT_DATA.CSV", false},
        {"/home/op/a:b/qelt.csv", false},
        {"qelt.csv", false},
        {"1:2", false},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_EQ(
            WriteBytes(IniPath(), CrLfLines({"Qelt Print Data V1.001", "1", "2", "3", "4", "5", "6",
                                             "7", "8", "9", "10", c.path, "title", c.path})),
            1);
        CQeltPrintDoc doc;
        const std::string dir = doc.GetDefaultDir();
        EXPECT_EQ(doc.Current().dataPath, c.windows ? dir + "qelt_data.csv" : c.path);
        EXPECT_EQ(doc.Current().workDir, c.windows ? dir : c.path);
        EXPECT_EQ(doc.Current().title, "title");
        EXPECT_EQ(doc.Current().widths[4], 10);
    }
}

}  // namespace
