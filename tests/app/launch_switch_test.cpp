// SPDX-License-Identifier: MIT
#include "app/launch_switch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/cmdline.h"

namespace {

struct Row {
    const char* name;
    const char* commandLine;
    // The value ReadLaunchSwitch must return for commandLine: 1 when the switch is recognised, 0
    // otherwise.
    int toolWindow;
};

// The rows pin down the raw command line, quotes and blanks included. The program path has to be
// quoted, closed and non-empty before a switch counts. Unquoted, the switch must be all that
// follows apart from blanks, so "-D data.csv" and "-D -D" give 0 while "- D" gives 1; a tab is not
// such a blank. A quoted "-D" counts even beside a file name.
TEST(LaunchSwitch, ReadsTheSwitchOnlyWhereTheRulesPutIt) {
    const Row rows[] = {
        {"blank then -D", "\"/opt/q/qeltprint\" -D", 1},
        {"blank then -d", "\"/opt/q/qeltprint\" -d", 1},
        {"quoted -D", "\"/opt/q/qeltprint\" \"-D\"", 1},
        {"-D without blank", "\"/opt/q/qeltprint\"-D", 1},
        {"blanks inside are removed", "\"/opt/q/qeltprint\" - D", 1},
        {"trailing blanks", "\"/opt/q/qeltprint\"   -D   ", 1},
        {"-D joined to a file name", "\"/opt/q/qeltprint\" -D data.csv", 0},
        {"quoted -D then another quoted argument", "\"/opt/q/qeltprint\" \"-D\" \"x y.csv\"", 1},
        {"file name then quoted -D", "\"/opt/q/qeltprint\" data.csv \"-D\"", 1},
        {"-D and a stray quote", "\"/opt/q/qeltprint\" -D\"", 0},
        {"program path without quotes", "/opt/q/qeltprint -D", 0},
        {"tab before -D", "\"/opt/q/qeltprint\"\t-D", 0},
        {"slash for the dash", "\"/opt/q/qeltprint\" /D", 0},
        {"more letters", "\"/opt/q/qeltprint\" -DX", 0},
        {"letter alone", "\"/opt/q/qeltprint\" D", 0},
        {"other switch", "\"/opt/q/qeltprint\" -E", 0},
        {"nothing after the path", "\"/opt/q/qeltprint\"", 0},
        {"only blanks after the path", "\"/opt/q/qeltprint\"    ", 0},
        {"empty program path", "\"\" -D", 0},
        {"unclosed program path", "\"/opt/q/qeltprint -D", 0},
        {"empty line", "", 0},
        {"two switches", "\"/opt/q/qeltprint\" -D -D", 0},
        {"multi-byte path", "\"/opt/測定/qeltprint\" -d", 1},
    };
    for (const Row& row : rows) {
        // Names the row in a failure message; since EXPECT_EQ does not stop the test, one run
        // reports each row that fails.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReadLaunchSwitch(row.commandLine), row.toolWindow);
    }
}

}  // namespace

namespace {

// The framework's reading of a window run's command line, as the application does it.
TEST(LaunchSwitch, ItsArgumentsNameNoFile) {
    struct Case {
        const char* name;
        // The arguments after the program path, one string each, before BuildCommandLine joins
        // them into a line.
        std::vector<std::string> args;
        int command;
        const char* file;
    };
    // A dash and its letter may come as two arguments or with blanks around them and still name no
    // file, but a "D" with no dash before it is opened as one.
    const Case cases[] = {
        {"-D", {"-D"}, CCommandLineInfo::FileNew, ""},
        {"- and D", {"-", "D"}, CCommandLineInfo::FileNew, ""},
        {"one quoted - D", {"- D"}, CCommandLineInfo::FileNew, ""},
        {"one quoted blank and -d", {" -d"}, CCommandLineInfo::FileNew, ""},
        {"file then quoted -D", {"a.csv", "-D "}, CCommandLineInfo::FileOpen, "a.csv"},
        {"quoted -D then file", {" -D", "b.csv"}, CCommandLineInfo::FileOpen, "b.csv"},
        {"D alone is a file", {"D"}, CCommandLineInfo::FileOpen, "D"},
        {"-D before a file is no switch", {"-D", "a.csv"}, CCommandLineInfo::FileOpen, "a.csv"},
        {"unknown flag passed over", {"-x", "a.csv"}, CCommandLineInfo::FileOpen, "a.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ParseCommandLine is handed only info, so the arguments have to reach it through the
        // process command line, set beforehand.
        SetProcessCommandLine(BuildCommandLine("/opt/q/qeltprint", c.args));
        CWinApp app;
        // A new object for each case keeps a file name or command found earlier from carrying
        // over.
        CQeltCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_strFileName, c.file);
    }
    // The command line is shared by the whole process, so the last case's arguments must not stay
    // behind for tests that run later.
    SetProcessCommandLine(std::string());
}

}  // namespace
