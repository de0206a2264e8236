// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

const char kTry[] = "Try 'qeltprint --help' for more information.\n";

// Where the program's stdout goes in a run.
enum class Stdout { kFile, kFull, kClosed };

// Runs the built program with its stdout as given; no display.
ProgramRun RunWithStdout(const std::vector<std::string>& args, Stdout out,
                         const std::string& outFile) {
    const std::string target = out == Stdout::kClosed ? std::string()
                               : out == Stdout::kFull ? std::string("/dev/full")
                                                      : outFile;
    return RunProgram(QELT_PROGRAM, args, {}, target);
}

// What --help and --version print is their whole result: when it cannot be written the run
// fails, as a GNU tool's does, instead of ending as if it had been read.
TEST(CommandLine, HelpAndVersionThatCannotBeWrittenFail) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Stdout out;
        int status;
        const char* err;
    };
    const Case cases[] = {
        {"version to a file", {"--version"}, Stdout::kFile, 0, ""},
        {"help to a file", {"--help"}, Stdout::kFile, 0, ""},
        {"version to a full disk",
         {"--version"},
         Stdout::kFull,
         3,
         "qeltprint: write error: No space left on device\n"},
        {"help to a full disk",
         {"--help"},
         Stdout::kFull,
         3,
         "qeltprint: write error: No space left on device\n"},
        {"version to a closed stdout",
         {"--version"},
         Stdout::kClosed,
         3,
         "qeltprint: write error: Bad file descriptor\n"},
        {"help to a closed stdout",
         {"-h"},
         Stdout::kClosed,
         3,
         "qeltprint: write error: Bad file descriptor\n"},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string outFile = dir.File("out.txt");
        const ProgramRun r = RunWithStdout(c.args, c.out, outFile);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        if (c.out == Stdout::kFile) {
            const std::string text = ReadBytes(outFile);
            EXPECT_EQ(text.rfind(c.args[0] == "--version" ? "QeltPrint " : "Usage: qeltprint", 0),
                      0u)
                << text;
        }
    }
}

// A slip in one of the program's long options is refused with the option meant, rather than
// taken for a flag of the window's and opening it; other flags still open the window (which,
// without a display, ends with its own message). Nothing follows --help or --version.
TEST(CommandLine, SlipsInLongOptionsAreNamedAndNothingFollowsHelpOrVersion) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string err;  // the whole of stderr, or its first line with a window run
    };
    const std::string slip = "qeltprint: unrecognized option '";
    const Case cases[] = {
        {"export", {"--exprot", "x.pdf"}, 1, slip + "--exprot'; did you mean '--export'?\n" + kTry},
        {"print", {"--prnt"}, 1, slip + "--prnt'; did you mean '--print'?\n" + kTry},
        {"with a value",
         {"--formt=png"},
         1,
         slip + "--formt=png'; did you mean '--format'?\n" + kTry},
        {"in a strict run",
         {"--export", "x.pdf", "--lyaout", "screen"},
         1,
         slip + "--lyaout'; did you mean '--layout'?\n" + kTry},
        {"after --", {"--", "--exprot"}, 1, "qeltprint: no display"},
        {"far from ours", {"--unknown"}, 1, "qeltprint: no display"},
        {"Qt's own", {"--session", "x"}, 1, "qeltprint: no display"},
        {"version then a file",
         {"--version", "m.csv"},
         1,
         std::string("qeltprint: option '--version' takes nothing after it, not 'm.csv'\n") + kTry},
        {"help then an option",
         {"--help", "--export", "x.pdf"},
         1,
         std::string("qeltprint: option '--help' takes nothing after it, not '--export'\n") + kTry},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun r = RunWithStdout(c.args, Stdout::kFile, dir.File("out.txt"));
        EXPECT_EQ(r.status, c.status);
        if (c.err.rfind("qeltprint: no display", 0) == 0)
            EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
        else
            EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(ReadBytes(dir.File("out.txt")), "");
    }
}

// A print that does not reach a printer is an output that cannot be written, not a misuse.
// The print system is one that is not there, whatever the machine has.
TEST(CommandLine, PrintThatCannotPrintIsAnOutputThatCannotBeWritten) {
    TempFolder dir;
    ASSERT_EQ(CopyProgramInto(dir.Path()), 1);
    const ProgramRun r =
        RunProgram(dir.File("qeltprint"), {"--print", QELT_EXAMPLES "/qelt_data.csv"},
                   {"CUPS_SERVER=" + dir.File("no-cups.sock"), "HOME=" + dir.Path()});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("qeltprint: the page could not be printed\n"), std::string::npos) << r.err;
}

}  // namespace
