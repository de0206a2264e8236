// SPDX-License-Identifier: MIT
#include "os/program_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Mode = ProgramOptions::Mode;

// A run that names no strict option belongs to the window, and the parser must let its arguments
// through unchanged, even ones it doesn't know. Reporting them here would break switches that are
// read elsewhere, such as the -D forms.
TEST(ProgramOptions, WindowRunsTakeWhatTheWindowTakes) {
    // Several rows border on an error. "--hello" is two changes away from "--help", so it isn't
    // taken for a typing mistake, "--exprot" after "--" isn't checked at all, and "--layout" alone
    // doesn't make a run strict.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"-D"},
        {"-d"},
        {"- D"},
        {"-D "},
        {"-", "D"},
        {"-DX"},
        {"-x"},
        {"--unknown"},
        {"a.csv"},
        {"a.csv", "b.csv"},
        {"--layout", "screen"},
        {"/D"},
        {"--", "--export"},
        {"--", "--exprot"},
        {"--hello"},
        {"--x"},
        {"--expert-mode"},
        {"--session", "abc"},
        {"--style=fusion"},
        {"--platform", "xcb"},
        {"--reverse"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        ProgramOptions options;
        std::string error;
        ASSERT_EQ(ParseProgramOptions(args, options, error), 1) << error;
        EXPECT_EQ(options.mode, ProgramOptions::kWindow);
        // The list is kept whole and in order, "--" included.
        EXPECT_EQ(options.args, args);
    }
}

// An option such as --export, --print, --help or --version makes the whole run strict wherever it
// stands, so "m.csv --export o.png" reads like the reverse order.
TEST(ProgramOptions, StrictRunsReadGnuStyle) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Mode mode;
        const char* output;
        // "print" is the value when no --layout is given, and it is filled in for runs that don't
        // export as well.
        const char* layout;
        std::vector<std::string> files;
    };
    // An option that needs a value takes the next argument whatever it looks like, so "--export
    // -o.png" writes to "-o.png". After "--" everything is a file, and a single dash is one
    // anywhere. A later --help changes the mode but leaves the output already read in place.
    const Case cases[] = {
        {"export",
         {"--export", "o.png", "m.csv"},
         ProgramOptions::kExport,
         "o.png",
         "print",
         {"m.csv"}},
        {"export with =",
         {"--export=o.svg", "m.csv"},
         ProgramOptions::kExport,
         "o.svg",
         "print",
         {"m.csv"}},
        {"file first",
         {"m.csv", "--export", "o.png"},
         ProgramOptions::kExport,
         "o.png",
         "print",
         {"m.csv"}},
        {"no file", {"--export", "o.png"}, ProgramOptions::kExport, "o.png", "print", {}},
        {"empty file is a file",
         {"--export", "o.png", ""},
         ProgramOptions::kExport,
         "o.png",
         "print",
         {""}},
        {"layout with =",
         {"--layout=screen", "--export", "o.png"},
         ProgramOptions::kExport,
         "o.png",
         "screen",
         {}},
        {"output that begins with a dash",
         {"--export", "-o.png"},
         ProgramOptions::kExport,
         "-o.png",
         "print",
         {}},
        {"-- ends the options",
         {"--export", "o.png", "--", "-D"},
         ProgramOptions::kExport,
         "o.png",
         "print",
         {"-D"}},
        {"a dash alone is a file",
         {"--export", "o.png", "-"},
         ProgramOptions::kExport,
         "o.png",
         "print",
         {"-"}},
        {"several files",
         {"--export", "o.pdf", "a.csv", "--", "-b.csv"},
         ProgramOptions::kExport,
         "o.pdf",
         "print",
         {"a.csv", "-b.csv"}},
        {"-p after -- is a file",
         {"--print", "--", "-p"},
         ProgramOptions::kPrint,
         "",
         "print",
         {"-p"}},
        {"print", {"--print", "m.csv"}, ProgramOptions::kPrint, "", "print", {"m.csv"}},
        {"the framework's print switch",
         {"-p", "m.csv"},
         ProgramOptions::kPrint,
         "",
         "print",
         {"m.csv"}},
        {"the print switch in capitals",
         {"-P", "m.csv"},
         ProgramOptions::kPrint,
         "",
         "print",
         {"m.csv"}},
        {"the print switch after the file",
         {"m.csv", "-P"},
         ProgramOptions::kPrint,
         "",
         "print",
         {"m.csv"}},
        {"-P after -- is a file",
         {"--print", "--", "-P"},
         ProgramOptions::kPrint,
         "",
         "print",
         {"-P"}},
        {"help wins", {"--export", "o.png", "--help"}, ProgramOptions::kHelp, "o.png", "print", {}},
        {"version", {"--version"}, ProgramOptions::kVersion, "", "print", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramOptions options;
        std::string error;
        // On a failure the parser's own message is printed, which names the argument it refused.
        ASSERT_EQ(ParseProgramOptions(c.args, options, error), 1) << error;
        EXPECT_EQ(options.mode, c.mode);
        EXPECT_EQ(options.output, c.output);
        EXPECT_EQ(options.layout, c.layout);
        EXPECT_EQ(options.files, c.files);
        // file repeats the first entry of files, or is empty when there is none. An empty file
        // name and no file at all look alike here; only files tells them apart, as {""} against
        // {}.
        EXPECT_EQ(options.file, c.files.empty() ? "" : c.files.front());
    }
}

TEST(ProgramOptions, JobsAreReadAsMakeReadsThem) {
    struct Case {
        std::vector<std::string> args;
        // 0 means that no count was given; it can't be asked for, since "-j 0" is refused.
        int jobs;
        std::vector<std::string> files;
    };
    // The count may be attached, separate or follow "=". The last one wins, so "-j 3 -j 2" gives
    // 2, unlike a second --export, which is an error. Leading zeros don't make it octal or
    // invalid: "007" is 7. After "--", "-j" and "2" are two files.
    const Case cases[] = {
        {{"--export", "out/", "a.csv"}, 0, {"a.csv"}},
        {{"--export", "out/", "-j", "4", "a.csv"}, 4, {"a.csv"}},
        {{"--export", "out/", "-j8", "a.csv"}, 8, {"a.csv"}},
        {{"-j", "1", "--export", "out/", "a.csv"}, 1, {"a.csv"}},
        {{"--export", "out/", "--jobs", "16", "a.csv"}, 16, {"a.csv"}},
        {{"--export", "out/", "--jobs=1024"}, 1024, {}},
        {{"--export", "out/", "-j", "3", "-j", "2"}, 2, {}},
        {{"--export", "out/", "--", "-j", "2"}, 0, {"-j", "2"}},
        {{"--export", "out/", "-j", "007"}, 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        ProgramOptions options;
        std::string error;
        ASSERT_EQ(ParseProgramOptions(c.args, options, error), 1) << error;
        EXPECT_EQ(options.mode, ProgramOptions::kExport);
        EXPECT_EQ(options.jobs, c.jobs);
        EXPECT_EQ(options.files, c.files);
    }
}

// Misuse returns 0 and leaves one message in error. The texts are compared in full, so a changed
// word, quote or dash in the parser has to be changed here as well.
TEST(ProgramOptions, MisuseOfAStrictRunIsOneLine) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* error;
    };
    // The near misses are one swapped pair, one missing letter or one extra letter away from a
    // real option. They are refused even in what would be a window run, where "--unknown" passes,
    // because otherwise a mistyped "--prnt" would open a window. The suggestion names the bare
    // option, while the refused text keeps its value, as in '--layuot=screen'. A control byte is
    // shown escaped, so it can't act on the terminal. Job counts are plain digits from 1 to 1024,
    // so "+2" is refused, and "-2" is taken as the value of -j before it is refused.
    const Case cases[] = {
        {"-D is no export option", {"--export", "o.png", "-D"}, "unrecognized option '-D'"},
        {"unknown option", {"--print", "-x"}, "unrecognized option '-x'"},
        {"escape in an option", {"--print", "-\x1b[2J"}, "unrecognized option '-\\x1b[2J'"},
        {"missing output", {"--export"}, "option '--export' requires an argument"},
        {"missing layout",
         {"--export", "o.png", "--layout"},
         "option '--layout' requires an argument"},
        {"bad layout",
         {"--export", "o.png", "--layout", "wide"},
         "--layout takes print or screen, not 'wide'"},
        {"layout without export", {"--print", "--layout", "screen"}, "--layout goes with --export"},
        {"print with a value", {"--print=yes"}, "option '--print' doesn't allow an argument"},
        {"version with a value", {"--version=2"}, "option '--version' doesn't allow an argument"},
        {"help with a value", {"--help=all"}, "option '--help' doesn't allow an argument"},
        {"two outputs", {"--export", "a.png", "--export=b.png"}, "only one --export may be given"},
        {"print and export",
         {"--print", "--export", "o.png"},
         "--print and --export cannot be combined"},
        {"two files to print", {"--print", "a.csv", "b.csv"}, "only one FILE may be given"},
        {"-P is --print", {"-P", "--export", "o.png"}, "--print and --export cannot be combined"},
        {"bad format",
         {"--export", "out/", "--format=gif"},
         "--format takes pdf, png or svg, not 'gif'"},
        {"format without export", {"--print", "--format", "png"}, "--format goes with --export"},
        {"near --export",
         {"--exprot", "x.pdf"},
         "unrecognized option '--exprot'; did you mean '--export'?"},
        {"near --print", {"--prnt"}, "unrecognized option '--prnt'; did you mean '--print'?"},
        {"near --print, a letter more",
         {"a.csv", "--priint"},
         "unrecognized option '--priint'; did you mean '--print'?"},
        {"near --version",
         {"--verison"},
         "unrecognized option '--verison'; did you mean '--version'?"},
        {"near --help", {"--hepl"}, "unrecognized option '--hepl'; did you mean '--help'?"},
        {"near --layout with a value",
         {"--layuot=screen"},
         "unrecognized option '--layuot=screen'; did you mean '--layout'?"},
        {"near --format in a strict run",
         {"--export", "o/", "--fromat", "svg"},
         "unrecognized option '--fromat'; did you mean '--format'?"},
        {"version then a file",
         {"--version", "m.csv"},
         "option '--version' takes nothing after it, not 'm.csv'"},
        {"help then --", {"-h", "--"}, "option '-h' takes nothing after it, not '--'"},
        {"files then help then an option",
         {"m.csv", "--help", "-D"},
         "option '--help' takes nothing after it, not '-D'"},
        {"watch with a value",
         {"--watch=a.csv", "--print"},
         "option '--watch' doesn't allow an argument"},
        {"window watch with a value",
         {"--watch=a.csv"},
         "option '--watch' doesn't allow an argument"},
        {"two files to watch into a folder",
         {"--watch", "--export", "out/", "a.csv", "b.csv"},
         "only one FILE may be given"},
        {"two files to watch and print",
         {"--watch", "--print", "a.csv", "b.csv"},
         "only one FILE may be given"},
        {"near --watch", {"--wacth"}, "unrecognized option '--wacth'; did you mean '--watch'?"},
        {"jobs without a count", {"--export", "out/", "-j"}, "option '-j' requires an argument"},
        {"long jobs without a count",
         {"--export", "out/", "--jobs"},
         "option '--jobs' requires an argument"},
        {"no jobs", {"--export", "out/", "-j", "0"}, "-j takes a number from 1 to 1024, not '0'"},
        {"too many jobs",
         {"--export", "out/", "-j1025"},
         "-j takes a number from 1 to 1024, not '1025'"},
        {"jobs that are no number",
         {"--export", "out/", "--jobs=four"},
         "-j takes a number from 1 to 1024, not 'four'"},
        {"negative jobs",
         {"--export", "out/", "-j", "-2"},
         "-j takes a number from 1 to 1024, not '-2'"},
        {"jobs with a sign",
         {"--export", "out/", "-j+2"},
         "-j takes a number from 1 to 1024, not '+2'"},
        {"jobs without export", {"--print", "-j", "2"}, "-j goes with --export"},
        {"jobs with watch",
         {"--watch", "--export", "out/", "-j", "2"},
         "-j goes with --export, not --watch"},
        {"near --jobs",
         {"--export", "o/", "--josb=2"},
         "unrecognized option '--josb=2'; did you mean '--jobs'?"},
    };
    // Messages about a missing or unwanted value use the spelling given, '-j' or '--jobs', '-h' or
    // '--help'. Those about a bad count or a wrong combination use one fixed name: "--jobs=four"
    // is reported under -j and "-P" under --print.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New objects per case, so no error text or option of an earlier case can pass for this
        // one's.
        ProgramOptions options;
        std::string error;
        EXPECT_EQ(ParseProgramOptions(c.args, options, error), 0);
        EXPECT_EQ(error, c.error);
    }
}

// --watch combines with window, export and print runs without choosing the mode itself. It allows
// at most one file, though an export without it takes several.
TEST(ProgramOptions, WatchGoesWithEachRun) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Mode mode;
        std::string file;
        // What the window's own rules read in a window run (the launch switch among it).
        std::vector<std::string> windowArgs;
    };
    // In a window run --watch makes the parser sort the arguments: the file goes to file, and
    // --watch is taken out. What remains is left for the window, so "-D --watch m.csv" gives file
    // "m.csv" and windowArgs {"-D"}. Export and print runs leave windowArgs empty.
    const Case cases[] = {
        {"window", {"--watch"}, ProgramOptions::kWindow, "", {}},
        {"window on a file", {"--watch", "m.csv"}, ProgramOptions::kWindow, "m.csv", {}},
        {"file first", {"m.csv", "--watch"}, ProgramOptions::kWindow, "m.csv", {}},
        {"tool window", {"-D", "--watch", "m.csv"}, ProgramOptions::kWindow, "m.csv", {"-D"}},
        {"a dash alone is a file", {"--watch", "-"}, ProgramOptions::kWindow, "-", {}},
        {"flags passed over stay",
         {"--watch", "-x", "m.csv"},
         ProgramOptions::kWindow,
         "m.csv",
         {"-x"}},
        {"export", {"--watch", "--export", "out/", "m.csv"}, ProgramOptions::kExport, "m.csv", {}},
        {"export of the configured file",
         {"--export=out/", "--watch"},
         ProgramOptions::kExport,
         "",
         {}},
        {"print", {"--watch", "--print"}, ProgramOptions::kPrint, "", {}},
        {"the framework's print switch",
         {"-p", "--watch", "m.csv"},
         ProgramOptions::kPrint,
         "m.csv",
         {}},
        {"file after --",
         {"--watch", "--print", "--", "-m.csv"},
         ProgramOptions::kPrint,
         "-m.csv",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramOptions options;
        std::string error;
        ASSERT_EQ(ParseProgramOptions(c.args, options, error), 1) << error;
        EXPECT_TRUE(options.watch);
        EXPECT_EQ(options.mode, c.mode);
        // Empty when none was named, which is allowed in each of the three modes.
        EXPECT_EQ(options.file, c.file);
        EXPECT_EQ(options.windowArgs, c.windowArgs);
        // args still holds the full list with --watch in it; only windowArgs is filtered.
        EXPECT_EQ(options.args, c.args);
    }
    // Without it nothing watches, and --watch after -- is no option of a window run.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"m.csv"}, {"--", "--watch"}, {"--export", "o.png"}}) {
        ProgramOptions options;
        std::string error;
        ASSERT_EQ(ParseProgramOptions(args, options, error), 1) << error;
        EXPECT_FALSE(options.watch) << testing::PrintToString(args);
    }
}

}  // namespace
