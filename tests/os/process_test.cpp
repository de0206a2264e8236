// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/launch_switch.h"
#include "document/qelt_print_doc.h"
#include "framework/document.h"
#include "os/clock.h"
#include "os/cmdline.h"
#include "text/text.h"

namespace {

// Joins the program and its arguments into one line that SplitCommandLine can take apart again.
// The program is quoted even when it stands alone; an argument is quoted only if it is empty or
// holds a blank, a tab or a quote.
TEST(BuildCommandLine, QuotesTheProgramAndArgumentsThatNeedIt) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* line;
    };
    const Case cases[] = {
        {"alone", {}, "\"/opt/q p/qeltprint\""},
        {"switch", {"-D"}, "\"/opt/q p/qeltprint\" -D"},
        {"blank", {"a b"}, "\"/opt/q p/qeltprint\" \"a b\""},
        {"tab", {"a\tb"}, "\"/opt/q p/qeltprint\" \"a\tb\""},
        {"quote", {"a\"b"}, "\"/opt/q p/qeltprint\" \"a\\\"b\""},
        {"empty", {"", "x"}, "\"/opt/q p/qeltprint\" \"\" x"},
        {"backslash alone stays bare", {"a\\b"}, "\"/opt/q p/qeltprint\" a\\b"},
        {"backslash beside a blank", {"a\\ b\\"}, "\"/opt/q p/qeltprint\" \"a\\\\ b\\\\\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildCommandLine("/opt/q p/qeltprint", c.args), c.line);
    }
}

// Any bytes an argv can hold (all but 0), weighted towards the ones the quoting rule is about.
std::string RandomArgument(std::mt19937& random) {
    // Set up from single characters, the array has no terminating zero, so sizeof is 8 and the
    // last index drawn is 7.
    static const char kSpecial[] = {'"', '\\', ' ', '\t', '-', 'D', '/', '.'};
    // Both bounds are inclusive. Length 0 yields empty arguments, which have to be quoted to
    // survive, and byte starts at 1 because an argv string can't hold a zero.
    std::uniform_int_distribution<int> length(0, 12), kind(0, 3), byte(1, 255),
        special(0, sizeof kSpecial - 1);
    std::string arg(static_cast<std::size_t>(length(random)), ' ');
    // kind is 0 in one of four draws, so about three quarters of the characters come from kSpecial
    // and the rest are arbitrary bytes.
    for (char& c : arg)
        c = kind(random) ? kSpecial[special(random)] : static_cast<char>(byte(random));
    return arg;
}

TEST(CommandLine, EveryArgumentListComesBackByteForByte) {
    // The fixed seed makes a failing round repeatable with the same standard library.
    std::mt19937 random(20031205);
    for (int round = 0; round < 5000; ++round) {
        // The fixed ends keep this an absolute path with a file name, while the folder between
        // them can hold quotes, blanks, backslashes and further slashes.
        std::string program = "/" + RandomArgument(random) + "/qeltprint";
        std::vector<std::string> args(static_cast<std::size_t>(random() % 6));
        for (std::string& a : args) a = RandomArgument(random);
        const std::string line = BuildCommandLine(program, args);
        SCOPED_TRACE(line);

        std::vector<std::string> expected = {program};
        expected.insert(expected.end(), args.begin(), args.end());
        ASSERT_EQ(SplitCommandLine(line), expected);
        std::string exeDir, iniPath;
        // DerivePaths gets the whole line, so it must find the program's true closing quote and
        // undo the escapes before it cuts off the folder.
        CQeltPrintDoc::DerivePaths(line, exeDir, iniPath);
        ASSERT_EQ(exeDir, FolderOfPath(program));
        ASSERT_EQ(iniPath, program + ".ini");
        // Without quoted arguments the whole rest counts: a tool window only when the arguments
        // together read as the switch.
        if (std::none_of(args.begin(), args.end(), [](const std::string& a) {
                return a.empty() || a.find_first_of(" \t\"") != std::string::npos;
            })) {
            // Bare arguments are joined without the blanks between them: "-" and "D" pack to "-D"
            // and expect 1, while "a" and "-D" pack to "a-D" and expect 0.
            std::string packed;
            for (const std::string& a : args) packed += a;
            ASSERT_EQ(ReadLaunchSwitch(line), packed == "-D" || packed == "-d" ? 1 : 0);
        }
    }
}

TEST(CommandLine, QuotesInArgumentsAndTheProgramFolderReadAsThemselves) {
    struct Case {
        const char* name;
        std::string program;
        std::vector<std::string> args;
        const char* exeDir;
        const char* iniPath;
        // The value ReadLaunchSwitch must return, 1 for a tool window and 0 otherwise.
        int toolWindow;
    };
    // Where an argument is quoted, it decides and the bare ones beside it don't: a.csv with a
    // quoted "-d " gives 1, but a quoted a" followed by a bare -D gives 0. Blanks inside the
    // quoted argument are passed over, so "- D" counts as the switch.
    const Case cases[] = {
        {"quote in a file name",
         "/opt/q/qeltprint",
         {"a\"b.csv"},
         "/opt/q/",
         "/opt/q/qeltprint.ini",
         0},
        {"quoted -D inside a file name",
         "/opt/q/qeltprint",
         {"x\" -D \".csv"},
         "/opt/q/",
         "/opt/q/qeltprint.ini",
         0},
        {"quote in the program folder",
         "/srv/lab\"2/qeltprint",
         {},
         "/srv/lab\"2/",
         "/srv/lab\"2/qeltprint.ini",
         0},
        {"quote in the program folder, then -D",
         "/srv/lab\"2/qeltprint",
         {"-D"},
         "/srv/lab\"2/",
         "/srv/lab\"2/qeltprint.ini",
         1},
        {"backslash before the closing quote",
         "/srv/lab\\/qeltprint\\",
         {"-d"},
         "/srv/lab\\/",
         "/srv/lab\\/qeltprint\\.ini",
         1},
        {"-D with blanks as one argument",
         "/opt/q/qeltprint",
         {"- D"},
         "/opt/q/",
         "/opt/q/qeltprint.ini",
         1},
        {"-D and a blank", "/opt/q/qeltprint", {"-D "}, "/opt/q/", "/opt/q/qeltprint.ini", 1},
        {"- and D as two arguments",
         "/opt/q/qeltprint",
         {"-", "D"},
         "/opt/q/",
         "/opt/q/qeltprint.ini",
         1},
        {"file then -D with a blank",
         "/opt/q/qeltprint",
         {"a.csv", "-d "},
         "/opt/q/",
         "/opt/q/qeltprint.ini",
         1},
        {"quoted file before -D",
         "/opt/q/qeltprint",
         {"a\"", "-D"},
         "/opt/q/",
         "/opt/q/qeltprint.ini",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = BuildCommandLine(c.program, c.args);
        // The program comes back as the first element, without its quotes.
        std::vector<std::string> expected = {c.program};
        expected.insert(expected.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(SplitCommandLine(line), expected);
        std::string exeDir, iniPath;
        CQeltPrintDoc::DerivePaths(line, exeDir, iniPath);
        EXPECT_EQ(exeDir, c.exeDir);
        EXPECT_EQ(iniPath, c.iniPath);
        EXPECT_EQ(ReadLaunchSwitch(line), c.toolWindow);
    }
}

// The command line is state of the whole process. The first checks need it untouched, so a test
// that replaces it has to put it back, as this one does at its end.
TEST(ProcessCommandLine, StartsWithTheQuotedProgramAndCanBeReplaced) {
    const std::string program = CurrentProgramPath();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program[0], '/');
    // Ties the test to the name of its executable; renaming the test binary breaks this check.
    EXPECT_EQ(program.substr(program.rfind('/') + 1), "test_os");
    EXPECT_EQ(GetProcessCommandLine(), "\"" + program + "\"");
    // The text is stored as given, with no quoting added or removed.
    SetProcessCommandLine("\"/x/y\" -d");
    EXPECT_EQ(GetProcessCommandLine(), "\"/x/y\" -d");
    SetProcessCommandLine(BuildCommandLine(program, {}));
}

TEST(Clock, CanBeFixedAndRestored) {
    // SetClock takes a pointer to this local object, so the clock must be reset before the test
    // returns.
    FixedClock fixed(LocalTime{2003, 7, 5, 9, 5, 30});
    SetClock(&fixed);
    const LocalTime t = GetLocalTime();
    EXPECT_EQ(t.year, 2003);
    EXPECT_EQ(t.month, 7);
    EXPECT_EQ(t.day, 5);
    EXPECT_EQ(t.hour, 9);
    EXPECT_EQ(t.minute, 5);
    EXPECT_EQ(t.second, 30);
    // Null brings back the real clock.
    SetClock(nullptr);
    const LocalTime now = GetLocalTime();
    // The real time isn't known, so only ranges are checked. They still fix the units: a full
    // year, not one counted from 1900, and months from 1, not from 0 as in struct tm.
    EXPECT_GE(now.year, 2024);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12);
    EXPECT_TRUE(now.day >= 1 && now.day <= 31);
    EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
    EXPECT_TRUE(now.minute >= 0 && now.minute <= 59);
}

TEST(CDocument, NewDocumentEmptiesThePathAndClearsTheFlag) {
    CDocument doc;
    doc.SetPathName("/a/b.csv");
    doc.SetModifiedFlag();
    // Checked first so that the 0 at the end is known to come from OnNewDocument.
    EXPECT_EQ(doc.IsModified(), 1);
    EXPECT_EQ(doc.OnNewDocument(), 1);
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_EQ(doc.IsModified(), 0);
}

}  // namespace
