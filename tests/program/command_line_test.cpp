// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "os/program_options.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

const char kTry[] = "Try 'qeltprint --help' for more information.\n";

// Where the program's stdout goes in a run.
enum class Stdout { kFile, kFull, kClosed };

// Runs a private copy of the built program, beside an empty settings file of its own (so no
// run reads the user's settings), with its stdout as given; no display.
ProgramRun RunWithStdout(const std::vector<std::string>& args, Stdout out,
                         const std::string& outFile) {
    static const TempFolder copy;
    static const int copied = CopyProgramInto(copy.Path());
    EXPECT_EQ(copied, 1);
    const std::string target = out == Stdout::kClosed ? std::string()
                               : out == Stdout::kFull ? std::string("/dev/full")
                                                      : outFile;
    return RunProgram(copy.File("qeltprint"), args, {}, target);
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
    EXPECT_EQ(r.err, "qeltprint: the page could not be printed: there is no default printer\n");
}

// The first line of a text, without its line end.
std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// How the run's standard input is given: not at all, from a file, or through a pipe.
enum class Stdin { kNone, kFile, kPipe };

// Command lines as a shell user types them, each with the status and the first line of stderr
// it gives. The program is a copy of its own with an empty settings file and no printer but
// one that is not there; the window runs open offscreen, paint once and end, and the settings
// they write at their close show which file they opened (its folder is the working folder).
TEST(CommandLine, OptionsAsGetoptLongTakesThem) {
    TempFolder dir;
    ASSERT_EQ(CopyProgramInto(dir.Path()), 1);
    const std::string program = dir.File("qeltprint");
    const std::string sub = dir.File("sub/");
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    bool found = false;
    const std::string measurement = ReadBytes(QELT_EXAMPLES "/qelt_data.csv", &found);
    ASSERT_TRUE(found);
    const std::string m = sub + "m.csv";
    ASSERT_EQ(WriteBytes(m, measurement), 1);
    ASSERT_EQ(WriteBytes(sub + "-x.csv", measurement), 1);
    ASSERT_EQ(::mkdir(dir.File("folder.csv").c_str(), 0755), 0);
    const std::string noPrinter = "CUPS_SERVER=" + dir.File("no-cups.sock");
    const std::vector<std::string> env = {"HOME=" + dir.Path(), "XDG_CONFIG_HOME=" + dir.File("c"),
                                          "XDG_RUNTIME_DIR=" + dir.Path(), noPrinter};
    const std::string out = dir.File("out");
    const std::string pics = dir.File("pics/");
    // The run opens the window offscreen, by the environment or by its own options.
    const std::string window = "window";
    const std::string windowByOptions = "window by its options";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Stdin in;
        int status;
        std::string err;    // the first line of stderr, or "window"
        std::string made;   // a file that the run writes ("-": stdout), with its first bytes;
        std::string start;  // for a window run the working folder it leaves
    };
    const Case cases[] = {
        {"--exp is --export",
         {"--exp", out + ".pdf", m},
         Stdin::kNone,
         0,
         "",
         out + ".pdf",
         "%PDF-"},
        {"--for is --format",
         {"--export", pics, "--for", "svg", m},
         Stdin::kNone,
         0,
         "",
         pics + "m.svg",
         "<?xml"},
        {"--vers is --version", {"--vers"}, Stdin::kNone, 0, "", "-", "QeltPrint "},
        {"-? is --help", {"-?"}, Stdin::kNone, 0, "", "-", "Usage: qeltprint"},
        {"an ambiguous prefix",
         {"--p", m},
         Stdin::kNone,
         1,
         "qeltprint: option '--p' is ambiguous; possibilities: '--print' '--platform' "
         "'--platformpluginpath' '--platformtheme' '--plugin'",
         "",
         ""},
        {"an ambiguous prefix in a window run",
         {"--w"},
         Stdin::kNone,
         1,
         "qeltprint: option '--w' is ambiguous; possibilities: '--watch' '--widgetcount'",
         "",
         ""},
        {"--export= with nothing",
         {"--export=", m},
         Stdin::kNone,
         1,
         "qeltprint: option '--export=' is missing OUT, the file or FOLDER/ to write (- for "
         "stdout)",
         "",
         ""},
        {"-D with --export",
         {"-D", "--export", out + ".pdf", m},
         Stdin::kNone,
         1,
         "qeltprint: -D starts the window as a tool window; it does not go with --export",
         "",
         ""},
        {"- as FILE",
         {"--export", out + "-in.png", "-"},
         Stdin::kFile,
         0,
         "",
         out + "-in.png",
         "\x89PNG"},
        {"- as OUT", {"--export", "-", "--format", "svg", m}, Stdin::kNone, 0, "", "-", "<?xml"},
        {"- as FILE and as OUT",
         {"--export", "-", "--format=pdf", "-"},
         Stdin::kPipe,
         0,
         "",
         "-",
         "%PDF-"},
        {"- as OUT without --format",
         {"--export", "-", m},
         Stdin::kNone,
         1,
         "qeltprint: --export - writes to standard output, whose format --format names (pdf, png "
         "or svg)",
         "",
         ""},
        {"a pipe as /dev/stdin",
         {"--export", out + "-pipe.pdf", "/dev/stdin"},
         Stdin::kPipe,
         0,
         "",
         out + "-pipe.pdf",
         "%PDF-"},
        {"a file there that cannot be read",
         {"--export", out + "-folder.pdf", dir.File("folder.csv")},
         Stdin::kNone,
         2,
         "qeltprint: " + dir.File("folder.csv") + ": unreadable: Is a directory",
         "",
         ""},
        {"no printer",
         {"--print", m},
         Stdin::kNone,
         3,
         "qeltprint: the page could not be printed: there is no default printer",
         "",
         ""},
        // The measurement from standard input is imported; only the printer is missing.
        {"- as FILE to print",
         {"--print", "-"},
         Stdin::kPipe,
         3,
         "qeltprint: the page could not be printed: there is no default printer",
         "",
         ""},
        {"-display and its value", {"-display", ":1", m}, Stdin::kNone, 0, window, "", sub},
        {"-style and its value", {"-style", "Fusion", m}, Stdin::kNone, 0, window, "", sub},
        {"-platform and its value",
         {"-platform", "offscreen", m},
         Stdin::kNone,
         0,
         window,
         "",
         sub},
        {"-session and its value", {"-session", "1a2b3c4d", m}, Stdin::kNone, 0, window, "", sub},
        {"-platform names the platform",
         {"-platform", "offscreen", m},
         Stdin::kNone,
         0,
         windowByOptions,
         "",
         sub},
        {"-- then a name with a dash", {"--", "-x.csv"}, Stdin::kNone, 0, window, "", "./"},
    };
    const std::string input = dir.File("stdin.csv");
    ASSERT_EQ(WriteBytes(input, measurement), 1);
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(WriteBytes(dir.File("qeltprint.ini"), ""), 1);
        const bool windowRun = c.err == window || c.err == windowByOptions;
        std::vector<std::string> runEnv = env;
        if (windowRun)
            runEnv.push_back("QELT_EXIT_AFTER_FIRST_PAINT=1");
        if (c.err == window)
            runEnv.push_back("QT_QPA_PLATFORM=offscreen");
        std::vector<std::string> args = c.args;
        std::string runner = program;
        if (c.in != Stdin::kNone) {
            const char* script = c.in == Stdin::kPipe ? "f=$1; shift; cat \"$f\" | \"$0\" \"$@\""
                                                      : "f=$1; shift; exec \"$0\" \"$@\" < \"$f\"";
            args.insert(args.begin(), {"-c", script, program, input});
            runner = "/bin/sh";
        }
        // The window run of "-- -x.csv" opens it in the folder it starts in.
        ASSERT_EQ(::chdir(sub.c_str()), 0);
        const std::string stdoutFile = dir.File("stdout");
        const ProgramRun r = RunProgram(runner, args, runEnv, stdoutFile);
        ASSERT_EQ(::chdir(here), 0);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (windowRun) {
            // The working folder, the last line of the settings, is where the opened file is.
            const std::string ini = ReadBytes(dir.File("qeltprint.ini"));
            const std::string tail = "\r\n" + c.start + "\r\n";
            EXPECT_TRUE(ini.size() > tail.size() &&
                        ini.compare(ini.size() - tail.size(), tail.size(), tail) == 0)
                << ini;
            continue;
        }
        EXPECT_EQ(FirstLine(r.err), c.err) << r.err;
        // A misuse says where to read more; the other failures are their one line alone.
        if (c.status == 1) {
            EXPECT_EQ(r.err, c.err + "\n" + kTry);
        } else if (c.status != 0) {
            EXPECT_EQ(r.err, c.err + "\n");
        }
        if (!c.made.empty()) {
            const std::string bytes = ReadBytes(c.made == "-" ? stdoutFile : c.made);
            EXPECT_EQ(bytes.substr(0, c.start.size()), c.start);
        }
    }
}

// --help is one option a line, each with what it means, within 80 columns, with examples
// after; --version names the copyright and the licence, which gives no warranty.
TEST(CommandLine, HelpFitsEightyColumnsWithOneOptionALineAndVersionNamesTheLicence) {
    TempFolder dir;
    const ProgramRun help = RunWithStdout({"--help"}, Stdout::kFile, dir.File("help.txt"));
    ASSERT_EQ(help.status, 0) << help.err;
    const std::string text = ReadBytes(dir.File("help.txt"));
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
    }
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
    std::size_t count = 0;
    const LongOptionEntry* options = LongOptions(count);
    std::size_t lastOption = 0;
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(options[i].name);
        std::string spelling =
            options[i].shortName ? std::string(options[i].shortName) + ", " : std::string();
        spelling += options[i].name;
        if (options[i].value)
            spelling += std::string("=") + options[i].value;
        // Its line: the spelling, blanks, then its meaning on the same line.
        std::size_t found = lines.size();
        for (std::size_t l = 0; l < lines.size(); ++l)
            if (lines[l].rfind("  " + spelling + " ", 0) == 0)
                found = l;
        ASSERT_LT(found, lines.size()) << text;
        const std::string meaning = lines[found].substr(2 + spelling.size());
        EXPECT_GT(meaning.find_first_not_of(' '), 0u);
        EXPECT_GT(meaning.size() - meaning.find_first_not_of(' '), 10u) << lines[found];
        lastOption = std::max(lastOption, found);
    }
    std::size_t examples = lines.size();
    for (std::size_t l = 0; l < lines.size(); ++l)
        if (lines[l] == "Examples:")
            examples = l;
    ASSERT_LT(examples, lines.size()) << text;
    EXPECT_GT(examples, lastOption);
    EXPECT_EQ(lines.at(examples + 1).rfind("  qeltprint ", 0), 0u);

    const ProgramRun version = RunWithStdout({"--version"}, Stdout::kFile, dir.File("v.txt"));
    ASSERT_EQ(version.status, 0) << version.err;
    const std::string v = ReadBytes(dir.File("v.txt"));
    EXPECT_EQ(v.substr(v.find('\n') + 1),
              "Copyright (C) 2026 The QeltPrint developers.\n"
              "License MIT: <https://opensource.org/licenses/MIT>.\n"
              "This is free software: you are free to change and redistribute it.\n"
              "There is NO WARRANTY, to the extent permitted by law.\n");
}

}  // namespace
