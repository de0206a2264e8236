// SPDX-License-Identifier: MIT
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "doc_fixture.h"
#include "os/settings_place.h"

namespace {

using SettingsTest = DocTest;

// Checks where the document finds its settings file, how it loads it and when it writes it.
// DerivePaths turns the command line into a program folder and a settings path; the constructor
// loads from the chosen place, and the destructor saves there unless m_saveSettingsOnClose is 0.
// Tests therefore put a document in an inner block, let it close, and then read the file or make a
// second document. SettingsLines and Stored give the expected bytes and values. The last group
// removes the file beside the program, so that the settings move to the user's configuration
// folder.
struct PathCase {
    const char* name;
    std::string commandLine;
    const char* exeDir;
    const char* iniPath;
};

// The first quoted text counts as the program path, even when it is a later argument. The folder
// ends at its last slash. The settings path is the text with a final .exe or .EXE replaced by
// .ini, or else with .ini added, so QeltPrint.Exe gives QeltPrint.Exe.ini. Without a quoted file
// name the settings path is empty, though a folder may still be found.
TEST(DerivePaths, FromTheFirstQuotedText) {
    const PathCase cases[] = {
        {"upper_case_exe", "\"/opt/qelt/QeltPrint.EXE\"", "/opt/qelt/", "/opt/qelt/QeltPrint.ini"},
        {"lower_case_exe_and_switch", "\"/opt/qelt/QeltPrint.exe\" -D", "/opt/qelt/",
         "/opt/qelt/QeltPrint.ini"},
        {"no_extension", "\"/usr/bin/qeltprint\"", "/usr/bin/", "/usr/bin/qeltprint.ini"},
        {"mixed_case_extension_kept", "\"/opt/QeltPrint.Exe\"", "/opt/", "/opt/QeltPrint.Exe.ini"},
        {"exe_folder_stays", "\"/d/my.exe.files/QeltPrint.exe\"", "/d/my.exe.files/",
         "/d/my.exe.files/QeltPrint.ini"},
        {"exe_folder_no_extension", "\"/d/my.exe.files/qeltprint\" -d", "/d/my.exe.files/",
         "/d/my.exe.files/qeltprint.ini"},
        {"only_the_last_exe", "\"/d/a.exe.exe\"", "/d/", "/d/a.exe.ini"},
        {"exe_inside_the_name", "\"/d/a.exec\"", "/d/", "/d/a.exec.ini"},
        {"blank_in_path", "\"/home/op/my tools/qeltprint\" \"a b\"", "/home/op/my tools/",
         "/home/op/my tools/qeltprint.ini"},
        {"utf8_path", "\"/opt/計測/プログラム\"", "/opt/計測/", "/opt/計測/プログラム.ini"},
        {"relative_name", "\"qeltprint\"", "", "qeltprint.ini"},
        {"later_argument_quoted", "/usr/bin/qeltprint \"/data/x.csv\"", "/data/",
         "/data/x.csv.ini"},
        {"no_quote", "/opt/qelt/QeltPrint.exe", "/opt/qelt/", ""},
        {"no_closing_quote", "\"/opt/qelt/qeltprint -D", "/opt/qelt/", ""},
        {"empty_quotes", "\"\" -D", "", ""},
        {"quoted_folder", "\"/opt/qelt/\"", "/opt/qelt/", ""},
        {"empty", "", "", ""},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The preset texts show that both results are overwritten, also when nothing is found.
        std::string exeDir = "stale";
        std::string iniPath = "stale";
        CQeltPrintDoc::DerivePaths(c.commandLine, exeDir, iniPath);
        EXPECT_EQ(exeDir, c.exeDir);
        EXPECT_EQ(iniPath, c.iniPath);
        // The settings path must never be the quoted program path itself, or saving the settings
        // would replace the program. For a quoted qeltprint the quotes are at 0 and 10, and the 9
        // bytes between them are compared.
        const std::string::size_type q = c.commandLine.find('"');
        if (q != std::string::npos && !iniPath.empty()) {
            const std::string quoted =
                c.commandLine.substr(q + 1, c.commandLine.find('"', q + 1) - q - 1);
            EXPECT_NE(iniPath, quoted);
        }
    }
}

// The builder and the parser must agree: a program path with a blank has to come out of
// BuildCommandLine in quotes for DerivePaths to find it whole.
TEST(DerivePaths, FromTheBuiltCommandLine) {
    std::string exeDir, iniPath;
    CQeltPrintDoc::DerivePaths(BuildCommandLine("/srv/a b/qeltprint", {"-D", "x y"}), exeDir,
                               iniPath);
    EXPECT_EQ(exeDir, "/srv/a b/");
    EXPECT_EQ(iniPath, "/srv/a b/qeltprint.ini");
}

// The settings part of a record, as a settings file of 14 lines holds it.
std::vector<std::string> SettingsLines(const DisplayRecord& r) {
    std::vector<std::string> lines = {"Qelt Print Data V1.001"};
    for (int i = 0; i < 5; ++i) {
        // Colours are written as signed numbers: 0xFFFFFFFF becomes -1 and has to read back as the
        // same colour.
        lines.push_back(FormatDecimal(static_cast<int>(r.colors[i])));
        lines.push_back(FormatDecimal(r.widths[i]));
    }
    lines.push_back(r.dataPath);
    lines.push_back(r.title);
    lines.push_back(r.workDir);
    return lines;
}

DisplayRecord Stored() {
    DisplayRecord r;
    const COLORREF colors[5] = {0x000000FF, 0x00808080, 0x00FF0000, 0xFFFFFFFF, 0x7FFFFFFF};
    // The widths include both ends of the int range. The smallest is written as a difference
    // because 2147483648 does not fit an int literal.
    const int widths[5] = {3, 0, -7, 2147483647, -2147483647 - 1};
    for (int i = 0; i < 5; ++i) {
        r.colors[i] = colors[i];
        r.widths[i] = widths[i];
    }
    r.dataPath = "/srv/qelt/out.csv";
    r.title = "周波数特性";
    r.workDir = "/home/op/data/";
    return r;
}

// When defaults is set, the loop fills in the expected record itself, because the default folder
// depends on whether there was a file. An empty file and no file are different cases.
struct LoadCase {
    const char* name;
    std::string bytes;  // the settings file; "none" for no file at all
    bool defaults;
    DisplayRecord loaded;  // when not the defaults
};

// Settings are loaded whole or not at all. A wrong header, an empty number line or fewer than 14
// ended lines gives the defaults for everything, however many lines were good. Two things are let
// through: a text line may be empty, and a number line without digits reads as 0, so abc gives
// colour 0 and the other settings stand.
TEST_F(SettingsTest, LoadTakesAllOrNothing) {
    const std::vector<std::string> good = SettingsLines(Stored());
    auto with = [&](int line, const std::string& text) {
        std::vector<std::string> l = good;
        l[static_cast<std::size_t>(line)] = text;
        return l;
    };
    DisplayRecord abcColor = Stored();
    abcColor.colors[1] = 0;
    DisplayRecord emptyTexts = Stored();
    emptyTexts.dataPath = emptyTexts.title = emptyTexts.workDir = "";
    DisplayRecord emptyTitle = Stored();
    emptyTitle.title = "";
    std::vector<std::string> threeEmpty = good;
    threeEmpty[11] = threeEmpty[12] = threeEmpty[13] = "";
    std::vector<std::string> longer = good;
    longer.push_back("15th line");
    std::string noLastEnd = CrLfLines(good);
    noLastEnd.resize(noLastEnd.size() - 2);
    const LoadCase cases[] = {
        {"no_file", "none", true, {}},
        {"empty_file", "", true, {}},
        {"all_lines", CrLfLines(good), false, Stored()},
        {"fifteenth_line_ignored", CrLfLines(longer), false, Stored()},
        {"header_case", CrLfLines(with(0, "qelt print data v1.001")), true, {}},
        {"header_blank_after", CrLfLines(with(0, "Qelt Print Data V1.001 ")), true, {}},
        {"header_empty", CrLfLines(with(0, "")), true, {}},
        {"colour_without_digits", CrLfLines(with(3, "abc")), false, abcColor},
        {"empty_colour", CrLfLines(with(3, "")), true, {}},
        {"empty_last_width", CrLfLines(with(10, "")), true, {}},
        {"empty_title", CrLfLines(with(12, "")), false, emptyTitle},
        {"empty_texts", CrLfLines(threeEmpty), false, emptyTexts},
        {"thirteen_lines",
         CrLfLines(std::vector<std::string>(good.begin(), good.end() - 1)),
         true,
         {}},
        {"last_line_without_end", noLastEnd, true, {}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ::remove(IniPath().c_str());
        // The document of the round before wrote its settings as it closed, so the old file is
        // removed before this round makes its own.
        if (c.bytes != "none") {
            ASSERT_EQ(WriteBytes(IniPath(), c.bytes), 1);
        }
        SetProcessCommandLine("\"" + ProgramPath() + "\" -D");
        CQeltPrintDoc doc;
        DisplayRecord expected = c.loaded;
        if (c.defaults) {
            for (int i = 0; i < 5; ++i) expected.colors[i] = 0;
            const int widths[5] = {2, 0, 1, 0, 0};
            for (int i = 0; i < 5; ++i) expected.widths[i] = widths[i];
            // Without a file beside the program the settings are the user's, at home.
            const std::string folder = c.bytes == "none" ? m_dir.File("home/") : m_dir.Path();
            expected.dataPath = folder + "qelt_data.csv";
            expected.title = "QELT Data Print";
            expected.workDir = folder;
        }
        ExpectSameRecord(doc.Current(), expected);
    }
}

// Loading replaces the whole record: file name, flag and comments are not in the settings file, so
// they go back to their empty state.
TEST_F(SettingsTest, LoadClearsTheAnnotation) {
    ASSERT_EQ(WriteBytes(IniPath(), CrLfLines(SettingsLines(Stored()))), 1);
    CQeltPrintDoc doc;
    doc.TakeRecord(DistinctRecord());
    doc.LoadSettings();
    ExpectSameRecord(doc.Current(), Stored());
}

// The fixture's settings file is empty, so the document starts from the defaults, and closing it
// writes them out. The numbers are colour and width in turn, with widths 2, 0, 1, 0 and 0.
TEST_F(SettingsTest, FirstRunWritesTheDefaults) {
    { CQeltPrintDoc doc; }
    EXPECT_EQ(ReadBytes(IniPath()),
              CrLfLines({"Qelt Print Data V1.001", "0", "2", "0", "0", "0", "1", "0", "0", "0", "0",
                         m_dir.File("qelt_data.csv"), "QELT Data Print", m_dir.Path()}));
}

TEST_F(SettingsTest, SavedSettingsComeBackAtTheNextStart) {
    DisplayRecord emptyTitle = Stored();
    emptyTitle.title = "";
    DisplayRecord allEmpty = Stored();
    allEmpty.dataPath = allEmpty.title = allEmpty.workDir = "";
    DisplayRecord long256 = Stored();
    long256.dataPath = "/" + std::string(255, 'p');
    long256.title = std::string(256, 't');
    long256.workDir = std::string(256, 'w');
    struct SaveCase {
        const char* name;
        DisplayRecord record;
    };
    const SaveCase cases[] = {
        {"values", Stored()},
        {"cleared_title", emptyTitle},
        {"all_texts_empty", allEmpty},
        {"texts_of_256_bytes", long256},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            CQeltPrintDoc doc;
            DisplayRecord r = c.record;
            // These three members have no line in the file; the next document must not show them.
            r.comment1 = "not stored";
            r.fileName = "/not/stored.csv";
            r.hasFileName = 1;
            doc.TakeRecord(r);
        }
        EXPECT_EQ(ReadBytes(IniPath()), CrLfLines(SettingsLines(c.record)));
        CQeltPrintDoc next;
        ExpectSameRecord(next.Current(), c.record);
    }
    DisplayRecord longer = Stored();
    // A text keeps 256 bytes in the file, so the last 44 of these 300 are gone at the next start.
    longer.workDir = std::string(300, 'w');
    {
        CQeltPrintDoc doc;
        doc.TakeRecord(longer);
    }
    longer.workDir.resize(256);
    CQeltPrintDoc next;
    ExpectSameRecord(next.Current(), longer);
}

// Whatever reached the record, the file keeps its 14 lines: a text stops at the first byte that
// would end or stop its line, and every other setting comes back at the next start.
TEST_F(SettingsTest, ATextThatCannotBeOneLineKeepsTheFileWhole) {
    // kept: how much of bad stays, the rest of the text with it; a lone CR or LF before a byte
    // the reading rules take as part of the line reads back as it is and stays.
    struct Case {
        const char* name;
        std::string bad;
        bool kept;
    };
    // The text with the zero byte is given its length, 5, because the literal would otherwise end
    // at once and the case would test nothing.
    const Case cases[] = {
        {"line_feed", "\nrest", false},
        {"carriage_return", "\rrest", false},
        {"crlf", "\r\nrest", false},
        {"form_feed", "\frest", false},
        {"ctrl_z", "\x1Arest", false},
        {"nul", std::string("\0rest", 5), false},
        {"lone_cr_before_kana", "\r\xe3\x81\x82rest", true},
        {"lone_lf_before_a_blank", "\n rest", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayRecord r = Stored();
        // The byte sits in the middle of each text. With a line feed the data path is stored as
        // /srv/a; stored whole, its second part would be read as the title and the real title as
        // the working folder.
        r.dataPath = "/srv/a" + c.bad + ".csv";
        r.title = "t" + c.bad;
        r.workDir = "/w" + c.bad + "/";
        {
            CQeltPrintDoc doc;
            doc.TakeRecord(r);
        }
        DisplayRecord expected = Stored();
        expected.dataPath = c.kept ? r.dataPath : "/srv/a";
        expected.title = c.kept ? r.title : "t";
        expected.workDir = c.kept ? r.workDir : "/w";
        EXPECT_EQ(ReadBytes(IniPath()), CrLfLines(SettingsLines(expected)));
        CQeltPrintDoc next;
        ExpectSameRecord(next.Current(), expected);
    }
}

TEST_F(SettingsTest, FailedSaveKeepsTheOldFile) {
    const std::string old = CrLfLines(SettingsLines(Stored()));
    for (FileOp op : {FileOp::Open, FileOp::Write, FileOp::Flush, FileOp::Sync, FileOp::Rename}) {
        SCOPED_TRACE(static_cast<int>(op));
        ASSERT_EQ(WriteBytes(IniPath(), old), 1);
        {
            CQeltPrintDoc doc;
            doc.TakeRecord(DistinctRecord());
            // The fault is armed after the document has loaded its settings, so it strikes the
            // save made when the block ends.
            ClearFileFaults();
            InjectFileFault(op, 1);
        }
        EXPECT_EQ(ReadBytes(IniPath()), old);
        EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"qeltprint.ini"});
    }
}

// An unquoted path, a missing closing quote and a quoted folder all leave the settings path empty.
// The program folder is still known and gives the default data path, but the file lying there is
// neither read nor changed.
TEST_F(SettingsTest, NoSettingsPathReadsAndWritesNothing) {
    ASSERT_EQ(WriteBytes(IniPath(), CrLfLines(SettingsLines(Stored()))), 1);
    for (const std::string& line :
         {ProgramPath(), "\"" + ProgramPath(), "\"" + m_dir.Path() + "\""}) {
        SCOPED_TRACE(line);
        SetProcessCommandLine(line);
        {
            CQeltPrintDoc doc;
            EXPECT_EQ(doc.GetIniPath(), "");
            EXPECT_EQ(doc.GetExeDir(), m_dir.Path());
            EXPECT_EQ(doc.Current().title, "QELT Data Print");
            EXPECT_EQ(doc.Current().dataPath, m_dir.File("qelt_data.csv"));
            DisplayRecord r = DistinctRecord();
            doc.TakeRecord(r);
        }
        EXPECT_EQ(ReadBytes(IniPath()), CrLfLines(SettingsLines(Stored())));
        EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"qeltprint.ini"});
    }
}

TEST_F(SettingsTest, ARunThatKeepsTheFileAsItFoundIt) {
    const std::string old = CrLfLines(SettingsLines(Stored()));
    ASSERT_EQ(WriteBytes(IniPath(), old), 1);
    {
        CQeltPrintDoc doc;
        ExpectSameRecord(doc.Current(), Stored());
        // The flag concerns the close alone; the settings were already loaded by the constructor.
        doc.m_saveSettingsOnClose = 0;
        doc.TakeRecord(DistinctRecord());
    }
    EXPECT_EQ(ReadBytes(IniPath()), old);
}

// The save puts a new file in place by renaming, and a rename asks for write permission on the
// folder, not on the file it replaces. Mode 0444 therefore protects the file because the save
// takes heed of it, and this test holds it to that.
TEST_F(SettingsTest, ReadOnlySettingsFileStaysAsItWas) {
    const std::string old = CrLfLines(SettingsLines(Stored()));
    ASSERT_EQ(WriteBytes(IniPath(), old), 1);
    ASSERT_EQ(::chmod(IniPath().c_str(), 0444), 0);
    {
        CQeltPrintDoc doc;
        ExpectSameRecord(doc.Current(), Stored());
        doc.TakeRecord(DistinctRecord());
    }
    EXPECT_EQ(ReadBytes(IniPath()), old);
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"qeltprint.ini"});
}

// A folder of the settings file's name beside the program is no settings file: the settings
// are the user's own, and the folder stays as it was.
TEST_F(SettingsTest, SettingsFileThatIsAFolderIsLeftAlone) {
    // The fixture's own settings file has to go before a folder can take its name.
    ASSERT_EQ(::unlink(IniPath().c_str()), 0);
    ASSERT_EQ(::mkdir(IniPath().c_str(), 0755), 0);
    {
        CQeltPrintDoc doc;
        EXPECT_EQ(doc.Current().title, "QELT Data Print");
        EXPECT_EQ(doc.GetIniPath(), m_dir.File("home/.config/qeltprint/qeltprint.ini"));
    }
    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{"home", "qeltprint.ini"}));
    // rmdir succeeds on an empty folder, so this also shows that nothing was put into it.
    EXPECT_EQ(::rmdir(IniPath().c_str()), 0);
    bool found = false;
    ReadBytes(m_dir.File("home/.config/qeltprint/qeltprint.ini"), &found);
    EXPECT_TRUE(found);
}

// The watchdog's last words write the settings as the record stood after the document's last
// operation, once: the close that comes after them writes nothing more, and a document that
// must leave the settings file alone (an export's) writes none.
TEST_F(DocTest, SettingsAsLastWordsAreWrittenOnceAndOnlyWhereTheCloseWouldWriteThem) {
    struct Row {
        const char* name;
        int saveOnClose;
        bool written;
    };
    const Row rows[] = {{"a window run's document", 1, true}, {"an export's document", 0, false}};
    const std::string old = CrLfLines(SettingsLines(Stored()));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(WriteBytes(IniPath(), old), 1);
        DisplayRecord edited = DistinctRecord();
        {
            CQeltPrintDoc doc;
            doc.m_saveSettingsOnClose = row.saveOnClose;
            doc.TakeRecord(edited);
            // This writes at once, while the document is still open, so the file can be checked
            // before the close.
            CQeltPrintDoc::WriteSettingsAsLastWords(&doc);
            EXPECT_EQ(ReadBytes(IniPath()), row.written ? CrLfLines(SettingsLines(edited)) : old);
            // The marker text makes a further write visible, whether it comes from the second call
            // below or from the close.
            ASSERT_EQ(WriteBytes(IniPath(), "changed since\r\n"), 1);
            edited.title = "later";
            doc.TakeRecord(edited);
            CQeltPrintDoc::WriteSettingsAsLastWords(&doc);
            EXPECT_EQ(ReadBytes(IniPath()), "changed since\r\n") << "last words come once";
        }
        EXPECT_EQ(ReadBytes(IniPath()), "changed since\r\n")
            << "the close writes nothing after the last words";
    }
}

}  // namespace

namespace {

// The program of the fixture has no settings file beside it, wherever it lies; the fixture's
// home folder is the user's.
class InstalledSettingsTest : public DocTest {
protected:
    // The base runs first: it creates the settings file that is removed here, and it points HOME
    // into the temporary folder without making the home folder itself.
    void SetUp() override {
        DocTest::SetUp();
        ASSERT_EQ(::unlink(IniPath().c_str()), 0);
        ASSERT_EQ(::mkdir(Home().c_str(), 0755), 0);
    }
    std::string Home() const { return m_dir.File("home/"); }
    std::string UserIni() const { return Home() + ".config/qeltprint/qeltprint.ini"; }
};

TEST_F(InstalledSettingsTest, SettingsLiveInTheUsersConfigurationFolderAndDefaultsAtHome) {
    DisplayRecord edited = DistinctRecord();
    {
        CQeltPrintDoc doc;
        EXPECT_EQ(doc.GetIniPath(), UserIni());
        // The program folder and the default folder part ways here: the defaults for data path and
        // working folder come from home.
        EXPECT_EQ(doc.GetExeDir(), m_dir.Path()) << "the program folder stays what it is";
        EXPECT_EQ(doc.Current().dataPath, Home() + "qelt_data.csv");
        EXPECT_EQ(doc.Current().workDir, Home());
        doc.TakeRecord(edited);
    }
    // The configuration folders were made at the save; nothing went beside the program.
    EXPECT_EQ(ReadBytes(UserIni()), CrLfLines(SettingsLines(edited)));
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"home"});

    CQeltPrintDoc again;
    EXPECT_EQ(again.Current().title, edited.title);
    EXPECT_EQ(again.Current().dataPath, edited.dataPath);
    again.m_saveSettingsOnClose = 0;
}

// $XDG_CONFIG_HOME through a link planted in a sticky, world-writable folder that Alice owns:
// the user's own link and Alice's lead the settings there, a stranger's leads no file and no
// folder into the folder it points to, and another user's settings there stay as they were.
TEST_F(InstalledSettingsTest, APlantedLinkInTheConfigurationPathIsNotFollowed) {
    // Giving a link to another user with lchown takes root, so other users' runs end here without
    // a failure.
    if (::geteuid() != 0) {
        std::printf("skipped without root: links of other users\n");
        return;
    }
    const uid_t kAlice = 42001, kBob = 42002;
    struct Row {
        const char* name;
        uid_t linkOwner;
        bool victimHasSettings;  // else the victim has no qeltprint folder yet
        bool followed;
    };
    // A link in such a folder is followed if it belongs to the user or to the folder's owner, the
    // rule that Linux applies with fs.protected_symlinks. The stranger's link is tried over
    // existing settings and where following it would create a folder.
    const Row rows[] = {
        {"the user's own link", ::geteuid(), true, true},
        {"the folder owner's link", kAlice, false, true},
        {"a stranger's link over settings", kBob, true, false},
        {"a stranger's link over no settings", kBob, false, false},
    };
    const DisplayRecord edited = DistinctRecord();
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string base = m_dir.File("links" + std::to_string(n++)) + "/";
        // The empty name comes first because it makes the base folder that the other two need.
        for (const char* folder : {"", "shared", "victim"})
            ASSERT_EQ(::mkdir((base + folder).c_str(), 0755), 0);
        const std::string victimIni = base + "victim/qeltprint/qeltprint.ini";
        const std::string old = CrLfLines(SettingsLines(Stored()));
        if (row.victimHasSettings) {
            ASSERT_EQ(::mkdir((base + "victim/qeltprint").c_str(), 0700), 0);
            ASSERT_EQ(WriteBytes(victimIni, old), 1);
        }
        // A relative link target is resolved from the folder that holds the link, so shared/evil
        // leads to victim beside shared.
        ASSERT_EQ(::symlink("../victim", (base + "shared/evil").c_str()), 0);
        ASSERT_EQ(::lchown((base + "shared/evil").c_str(), row.linkOwner, row.linkOwner), 0);
        ASSERT_EQ(::chmod((base + "shared").c_str(), 01777), 0);
        ASSERT_EQ(::chown((base + "shared").c_str(), kAlice, kAlice), 0);
        ::setenv("XDG_CONFIG_HOME", (base + "shared/evil").c_str(), 1);
        {
            // The document is made after the variable is set, because its constructor looks for
            // the settings.
            CQeltPrintDoc doc;
            doc.TakeRecord(edited);
            // The save is called directly, since its error could not be asked for once the
            // document is gone. The flag keeps the close from saving a second time.
            doc.m_saveSettingsOnClose = 0;
            doc.SaveSettings();
            EXPECT_EQ(doc.GetSettingsSaveError(), row.followed ? 0 : EACCES);
        }
        bool found = false;
        const std::string now = ReadBytes(victimIni, &found);
        if (row.followed) {
            EXPECT_EQ(now, CrLfLines(SettingsLines(edited)));
        } else if (row.victimHasSettings) {
            EXPECT_EQ(now, old);
        } else {
            struct stat st;
            EXPECT_NE(::lstat((base + "victim/qeltprint").c_str(), &st), 0)
                << "no folder made through the link";
        }
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

TEST_F(InstalledSettingsTest, AFileBesideTheInstalledProgramStaysItsPlace) {
    ASSERT_EQ(WriteBytes(IniPath(), CrLfLines(SettingsLines(Stored()))), 1);
    {
        CQeltPrintDoc doc;
        EXPECT_EQ(doc.GetIniPath(), IniPath());
        ExpectSameRecord(doc.Current(), Stored());
    }
    // Starts as true, so the check passes when ReadBytes itself reports that the file is absent.
    bool found = true;
    ReadBytes(UserIni(), &found);
    EXPECT_FALSE(found);
}

TEST_F(InstalledSettingsTest, ASaveThatFailsKeepsItsReason) {
    struct Row {
        const char* name;
        std::function<void()> arrange;
        int error;
    };
    // In the first row the way to the user's settings runs through a regular file, which gives
    // ENOTDIR. In the second a file beside the program is the settings file, and its mode 0444
    // makes the save fail with EACCES.
    const Row rows[] = {
        {"configuration folder is a file",
         [this] { ASSERT_EQ(WriteBytes(Home() + ".config", "not a folder"), 1); }, ENOTDIR},
        {"settings file is read-only",
         [this] {
             ASSERT_EQ(WriteBytes(IniPath(), CrLfLines(SettingsLines(Stored()))), 1);
             ASSERT_EQ(::chmod(IniPath().c_str(), 0444), 0);
         },
         EACCES},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.arrange();
        CQeltPrintDoc doc;
        doc.SaveSettings();
        EXPECT_EQ(doc.GetSettingsSaveError(), row.error);
        // The error has been read; a save at the close would run after the obstacle is removed and
        // leave a file for the next row.
        doc.m_saveSettingsOnClose = 0;
        ::unlink((Home() + ".config").c_str());
        ::unlink(IniPath().c_str());
    }
    // With both obstacles gone the same call succeeds and reports 0.
    CQeltPrintDoc saved;
    saved.SaveSettings();
    EXPECT_EQ(saved.GetSettingsSaveError(), 0);
    saved.m_saveSettingsOnClose = 0;
}

}  // namespace
