// SPDX-License-Identifier: MIT
#include "os/program_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/export_formats.h"

namespace {

using Mode = ProgramOptions::Mode;

// A command line that is refused, with the one line that says why.
struct Refusal {
    const char* name;
    std::vector<std::string> args;
    // Compared as a whole, so a change of wording, quoting or spacing in the parser's message
    // fails the row.
    const char* error;
};

// Taking the array by reference lets N be deduced, so a table can grow without a count to keep in
// step. A return of 0 means refused, and the message must then be in error; the state of options
// after a refusal is not checked.
template <std::size_t N>
void ExpectRefused(const Refusal (&cases)[N]) {
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so nothing set by one command line can leak into the next.
        ProgramOptions options;
        std::string error;
        EXPECT_EQ(ParseProgramOptions(c.args, options, error), 0);
        EXPECT_EQ(error, c.error);
    }
}

TEST(ProgramOptions, WindowRunsTakeWhatTheWindowTakes) {
    // None of these asks for an export, a print, help or the version, so the parser must accept
    // them and leave the judging of odd flags to the window. After "--" even "--export" and the
    // slip "--exprot" are plain files. "--hello" and "--expert-mode" look a little like options
    // but are too far from one to be refused as a slip.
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
        // The arguments are kept exactly as given, with "--", unknown flags and stray spaces in
        // place, whatever else the parser sorts out of them.
        EXPECT_EQ(options.args, args);
    }
}

TEST(ProgramOptions, StrictRunsReadGnuStyle) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Mode mode;
        // Stays empty in runs that write no output file, but "help wins" expects "o.png": the
        // options read before --help are still stored, and only the mode changes.
        const char* output;
        // Expected to be "print" wherever no --layout is given, in print, help and version runs
        // too.
        const char* layout;
        std::vector<std::string> files;
    };
    // The argument after --export is its value even if it begins with a dash, so "-o.png" is an
    // output and not an unknown option. A lone "-" is a file, and after "--" so are "-D", "-p" and
    // "-P", which would otherwise be read as switches. Options and files may come in either order.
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
        ASSERT_EQ(ParseProgramOptions(c.args, options, error), 1) << error;
        EXPECT_EQ(options.mode, c.mode);
        EXPECT_EQ(options.output, c.output);
        EXPECT_EQ(options.layout, c.layout);
        EXPECT_EQ(options.files, c.files);
        // The single file is the first of the list, or empty if there is none. For the row with an
        // empty file name both cases give "", so only files tells "no file" from "a file whose
        // name is empty".
        EXPECT_EQ(options.file, c.files.empty() ? "" : c.files.front());
    }
}

TEST(ProgramOptions, JobsAreReadAsMakeReadsThem) {
    struct Case {
        std::vector<std::string> args;
        // 0 stands for no -j given. It can't be confused with a count, since "-j 0" is refused in
        // the table of misuses below.
        int jobs;
        std::vector<std::string> files;
    };
    // The count may be joined to -j or follow it, and --jobs takes it after "=" too. A repeated
    // option is no error and the last one wins, so "-j 3 -j 2" gives 2. Leading zeros are allowed,
    // so "007" gives 7. 1024 is the largest count accepted. After "--" both "-j" and "2" are
    // files.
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

TEST(ProgramOptions, MisuseOfAStrictRunIsOneLine) {
    // Messages quote what was typed but stay on one printable line: the escape byte in "-\x1b[2J"
    // is spelled out as the four characters \x1b. Some name the option by its usual form instead,
    // so -P is reported as --print and a bad --jobs value as -j. A count is taken before it is
    // judged, which is why "-2" is called out of range and not an unknown option. A misspelled
    // option is quoted with its value, but the suggestion leaves the value out.
    const Refusal cases[] = {
        {"-D is no export option",
         {"--export", "o.png", "-D"},
         "-D starts the window as a tool window; it does not go with --export"},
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
    // The rows with a near miss and no other option, such as "--exprot x.pdf", would otherwise be
    // window runs. They must be refused, or a slip in --export would open a window instead of
    // writing the file.
    ExpectRefused(cases);
}

TEST(ProgramOptions, WatchGoesWithEachRun) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Mode mode;
        // Empty if the command line names no file, as in "--export=out/ --watch".
        std::string file;
        // What the window's own rules read in a window run (the launch switch among it).
        std::vector<std::string> windowArgs;
    };
    // In a window run --watch makes the parser pick the file out itself: "-D --watch m.csv" gives
    // file "m.csv" and leaves only "-D" for the window. Without --watch the file stays among
    // windowArgs, as the tables further down show. The export and print rows expect windowArgs to
    // be empty.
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
        EXPECT_EQ(options.file, c.file);
        EXPECT_EQ(options.windowArgs, c.windowArgs);
        // Sorting the file and --watch out of windowArgs must not touch the full list, which still
        // holds the whole command line.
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

// Long options as getopt_long takes them: any prefix that names one option alone, with its
// value joined by "=" or as the next argument.
TEST(ProgramOptions, PrefixesOfLongOptionsNameTheOption) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Mode mode;
        const char* output;
        const char* format;
        // 0 again means that no count was given; only the "--jo=3" row sets one.
        int jobs;
        std::vector<std::string> files;
    };
    // A prefix may be as short as one letter if nothing else shares it: "--e=o.pdf" is enough for
    // --export. "--pr" already names --print alone, while "--p" also fits --platform and is
    // refused in the next test. After "--" a prefix is no option, so "--exp" is then a file.
    const Case cases[] = {
        {"--exp", {"--exp", "o.pdf", "m.csv"}, ProgramOptions::kExport, "o.pdf", "", 0, {"m.csv"}},
        {"--e=", {"--e=o.pdf", "m.csv"}, ProgramOptions::kExport, "o.pdf", "", 0, {"m.csv"}},
        {"--for",
         {"--export", "out/", "--for", "svg", "m.csv"},
         ProgramOptions::kExport,
         "out/",
         "svg",
         0,
         {"m.csv"}},
        {"--fo=", {"--export", "out/", "--fo=pdf"}, ProgramOptions::kExport, "out/", "pdf", 0, {}},
        {"--jo=", {"--export", "out/", "--jo=3"}, ProgramOptions::kExport, "out/", "", 3, {}},
        {"--vers", {"--vers"}, ProgramOptions::kVersion, "", "", 0, {}},
        {"--he", {"--he"}, ProgramOptions::kHelp, "", "", 0, {}},
        {"-? is -h", {"-?"}, ProgramOptions::kHelp, "", "", 0, {}},
        {"--pr", {"--pr", "m.csv"}, ProgramOptions::kPrint, "", "", 0, {"m.csv"}},
        {"--wa --pr", {"--wa", "--pr"}, ProgramOptions::kPrint, "", "", 0, {}},
        {"a prefix after -- is a file",
         {"--export", "o.pdf", "--", "--exp"},
         ProgramOptions::kExport,
         "o.pdf",
         "",
         0,
         {"--exp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramOptions options;
        std::string error;
        ASSERT_EQ(ParseProgramOptions(c.args, options, error), 1) << error;
        EXPECT_EQ(options.mode, c.mode);
        EXPECT_EQ(options.output, c.output);
        EXPECT_EQ(options.format, c.format);
        EXPECT_EQ(options.jobs, c.jobs);
        EXPECT_EQ(options.files, c.files);
    }
}

// A prefix that could be more than one option is refused with every option it could be, Qt's
// among them, in a window run too; the misuse of each run says what is wrong with it.
TEST(ProgramOptions, AmbiguousPrefixesAndMisplacedOptionsAreRefused) {
    // A prefix is looked up without its value, so "--p=x" gives the same list as "--p". Once a
    // prefix is resolved, messages use the full name: "--vers=1" is reported as '--version' and
    // "--hel" as '--help', while "-?" stays as typed. An empty OUT is refused whether it comes
    // joined or as an argument of its own, and the joined form keeps its "=" in the message.
    // Window options are refused in strict runs on either side of --export or --print.
    const Refusal cases[] = {
        {"--p",
         {"--p", "m.csv"},
         "option '--p' is ambiguous; possibilities: '--print' '--platform' '--platformpluginpath' "
         "'--platformtheme' '--plugin'"},
        {"--w in a window run",
         {"--w"},
         "option '--w' is ambiguous; possibilities: '--watch' "
         "'--widgetcount'"},
        {"--w in an export",
         {"--export", "o/", "--w"},
         "option '--w' is ambiguous; possibilities: '--watch' '--widgetcount'"},
        {"--p= with a value",
         {"--p=x"},
         "option '--p' is ambiguous; possibilities: '--print' '--platform' '--platformpluginpath' "
         "'--platformtheme' '--plugin'"},
        {"-D with --export",
         {"-D", "--export", "o.pdf", "m.csv"},
         "-D starts the window as a tool window; it does not go with --export"},
        {"-d with --print",
         {"--print", "-d"},
         "-d starts the window as a tool window; it does not go with --print"},
        {"a Qt option with --export",
         {"--export", "o.pdf", "-style", "Fusion", "m.csv"},
         "'-style' is an option of Qt's for the window; it does not go with --export"},
        {"a Qt option with two dashes and --print",
         {"--platform=xcb", "--print"},
         "'--platform' is an option of Qt's for the window; it does not go with --print"},
        {"--export= empty",
         {"--export=", "m.csv"},
         "option '--export=' is missing OUT, the file or FOLDER/ to write (- for stdout)"},
        {"--export and an empty OUT",
         {"--export", "", "m.csv"},
         "option '--export' is missing OUT, the file or FOLDER/ to write (- for stdout)"},
        {"a prefix with a value it does not take",
         {"--vers=1"},
         "option '--version' doesn't allow an argument"},
        {"a prefix that needs a value",
         {"--export", "o/", "--for"},
         "option '--format' requires an argument"},
        {"nothing after -?", {"-?", "m.csv"}, "option '-?' takes nothing after it, not 'm.csv'"},
        {"nothing after a prefix of --help",
         {"--hel", "m.csv"},
         "option '--help' takes nothing after it, not 'm.csv'"},
    };
    ExpectRefused(cases);
}

// What a window run hands on: Qt's options with their values to Qt alone, the rest to the
// window's own rules, so that a value such as ":1" or a session id is never opened as FILE and
// a FILE after "--" that begins with a dash is a file.
TEST(ProgramOptions, WindowRunsHandQtItsOptionsAndTheWindowTheRest) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // What is left for the window's own rules, in the order given, with the options of this
        // program and their values taken out.
        std::vector<std::string> windowArgs;
        // Qt's options exactly as typed, with one dash or two, and each value beside its option,
        // whether joined by "=" or not.
        std::vector<std::string> qtArgs;
    };
    // Which options take a value decides where a file is found. "-session 1a2b3c m.csv" moves two
    // arguments to qtArgs and leaves the file, while "-reverse m.csv" moves only one, since
    // -reverse takes no value. If a valued option were missing from the parser's list, its value
    // would be left behind and read as a file. "--" itself is dropped, so a file after it that
    // begins with a dash gets "./" in front: "-x.csv" becomes "./-x.csv" and can't be read as a
    // flag later, while "m.csv" needs no change. "-j2" is taken out, but "-journal" is not a count
    // and stays.
    const Case cases[] = {
        {"nothing", {}, {}, {}},
        {"a file", {"m.csv"}, {"m.csv"}, {}},
        {"-display", {"-display", ":1", "m.csv"}, {"m.csv"}, {"-display", ":1"}},
        {"-style", {"-style", "Fusion", "m.csv"}, {"m.csv"}, {"-style", "Fusion"}},
        {"-style=", {"-style=Fusion", "m.csv"}, {"m.csv"}, {"-style=Fusion"}},
        {"-platform", {"m.csv", "-platform", "xcb"}, {"m.csv"}, {"-platform", "xcb"}},
        {"-session", {"-session", "1a2b3c", "m.csv"}, {"m.csv"}, {"-session", "1a2b3c"}},
        {"two dashes", {"--session", "x", "--style", "y"}, {}, {"--session", "x", "--style", "y"}},
        {"no value", {"-reverse", "m.csv"}, {"m.csv"}, {"-reverse"}},
        {"the other valued ones",
         {"-geometry",
          "g",
          "-qwindowgeometry",
          "g",
          "-title",
          "t",
          "-qwindowtitle",
          "t",
          "-icon",
          "i",
          "-qwindowicon",
          "i",
          "-name",
          "n",
          "-visual",
          "v",
          "-platformtheme",
          "p",
          "-platformpluginpath",
          "p",
          "-plugin",
          "p",
          "-stylesheet",
          "s",
          "-qmljsdebugger",
          "q",
          "m.csv"},
         {"m.csv"},
         {"-geometry",      "g", "-qwindowgeometry",    "g", "-title",  "t", "-qwindowtitle", "t",
          "-icon",          "i", "-qwindowicon",        "i", "-name",   "n", "-visual",       "v",
          "-platformtheme", "p", "-platformpluginpath", "p", "-plugin", "p", "-stylesheet",   "s",
          "-qmljsdebugger", "q"}},
        {"tool window with a style", {"-D", "-style", "Fusion"}, {"-D"}, {"-style", "Fusion"}},
        {"-- ends the options", {"--", "-x.csv"}, {"./-x.csv"}, {}},
        {"a Qt option after -- is a file", {"--", "-style", "m.csv"}, {"./-style", "m.csv"}, {}},
        {"-- then -D", {"-D", "--", "-D"}, {"-D", "./-D"}, {}},
        {"flags passed over stay", {"-x", "--unknown", "- D"}, {"-x", "--unknown", "- D"}, {}},
        {"our options mean nothing to a window", {"--layout", "screen", "m.csv"}, {"m.csv"}, {}},
        {"-j and its count", {"-j", "4", "m.csv", "-j2"}, {"m.csv"}, {}},
        {"a flag that only begins with -j", {"-journal", "m.csv"}, {"-journal", "m.csv"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramOptions options;
        std::string error;
        ASSERT_EQ(ParseProgramOptions(c.args, options, error), 1) << error;
        EXPECT_EQ(options.mode, ProgramOptions::kWindow);
        // Checked together with qtArgs, since an argument put in the wrong list shows up as
        // missing from one and extra in the other.
        EXPECT_EQ(options.windowArgs, c.windowArgs);
        EXPECT_EQ(options.qtArgs, c.qtArgs);
    }
}

// A flag of a window run that is far from every long option of ours is no slip in one: it is
// passed over, as the window passes over what it does not know, and the window opens. Far is
// three edits or more ("--verify" from "--version"), or two from a short name ("--helper" from
// "--help").
TEST(ProgramOptions, FlagsFarFromEveryLongOptionArePassedOver) {
    // All but "--verify" begin with an option's name, or with "--help" in the case of "--helper".
    // A longer word is not a prefix of the option, so only the edit distance could tie the two:
    // "--watchdog" must lose three letters to become "--watch", which is too many for a slip.
    const char* const flags[] = {"--verify",    "--helper",   "--jobless",     "--formatted",
                                 "--exporting", "--printers", "--layouts-all", "--watchdog"};
    for (const char* flag : flags) {
        SCOPED_TRACE(flag);
        ProgramOptions options;
        std::string error;
        ASSERT_EQ(ParseProgramOptions({flag, "m.csv"}, options, error), 1) << error;
        EXPECT_EQ(options.mode, ProgramOptions::kWindow);
        // The flag has to stay beside the file. Passed over means that the parser hands it on, not
        // that it drops it.
        EXPECT_EQ(options.windowArgs, (std::vector<std::string>{flag, "m.csv"}));
    }
}

// The format table is what the parser takes and names.
TEST(ProgramOptions, FormatsAreTheTablesFormats) {
    std::size_t count = 0;
    const ExportFormatEntry* formats = ExportFormats(count);
    // An empty table would let the loop below pass without checking a single format.
    ASSERT_GT(count, 0u);
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(formats[i].name);
        ProgramOptions options;
        std::string error;
        // Each name in the table has to be accepted by the parser and come back unchanged, so a
        // format added to the table is covered here without a new row.
        ASSERT_EQ(
            ParseProgramOptions({"--export", "out/", "--format", formats[i].name}, options, error),
            1)
            << error;
        EXPECT_EQ(options.format, formats[i].name);
        // The extension carries its own dot, so "m" and ".pdf" join to "m.pdf". The output name
        // has to lead back to the same entry that the loop took it from.
        EXPECT_EQ(ExportFormatOf(std::string("m") + formats[i].extension), formats[i].format);
    }
    ProgramOptions options;
    std::string error;
    EXPECT_EQ(ParseProgramOptions({"--export", "out/", "--format", "gif"}, options, error), 0);
    // The expected text is built from the table, which ties the parser's message to it. The
    // literal in the next check pins the form of the list: commas between the names and "or"
    // before the last.
    EXPECT_EQ(error, "--format takes " + FormatList(FormatFilter::kAll, false) + ", not 'gif'");
    EXPECT_EQ(FormatList(FormatFilter::kAll, true), ".pdf, .png or .svg");
    // The entry is dereferenced unchecked, so this line relies on kPdf being in the table.
    EXPECT_EQ(ScreenLayoutRefusal(*ExportFormatEntryOf(ExportFormat::kPdf)),
              "--layout screen makes a .png or .svg file, not a .pdf");
}

}  // namespace

namespace {

// The reference and its band are read alike in every run, the window's too.
TEST(ProgramOptions, ReferenceAndToleranceGoWithEveryRun) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // The expected return value: 1 for accepted, 0 for refused.
        int ok;
        Mode mode;
        // The tolerance is expected as the text that was typed, "2,4" or "1.5"; no number is
        // compared here. In refused rows only error counts, and the other columns are fillers.
        std::string reference, tolerance, file, error;
        std::vector<std::string> windowArgs;
    };
    // Short names keep the one-line rows of the table readable.
    const Mode W = ProgramOptions::kWindow, E = ProgramOptions::kExport, P = ProgramOptions::kPrint;
    // The file column follows the run: in a plain window run "m.csv" stays in windowArgs and file
    // is empty, while with --watch, --export or --print it moves to file. The rules for the pair
    // hold in a window run too, so --tolerance without --reference is refused there instead of
    // being passed over. Unlike -j, a second --reference is an error and does not replace the
    // first.
    const Case cases[] = {
        {"window", {"--reference", "g.csv", "m.csv"}, 1, W, "g.csv", "", "", "", {"m.csv"}},
        {"window with a band",
         {"-D", "--reference=g.csv", "--tolerance", "2,4"},
         1,
         W,
         "g.csv",
         "2,4",
         "",
         "",
         {"-D"}},
        {"window prefixes", {"--ref", "g.csv", "--tol=1.5"}, 1, W, "g.csv", "1.5", "", "", {}},
        {"watching window",
         {"--watch", "--reference", "g.csv", "m.csv"},
         1,
         W,
         "g.csv",
         "",
         "m.csv",
         "",
         {}},
        {"export",
         {"--export", "o/", "--reference", "g.csv", "--tolerance", "3", "m.csv"},
         1,
         E,
         "g.csv",
         "3",
         "m.csv",
         "",
         {}},
        {"print", {"--print", "--reference=g.csv", "m.csv"}, 1, P, "g.csv", "", "m.csv", "", {}},
        {"watch export",
         {"--watch", "--export", "o/", "--reference", "g.csv"},
         1,
         E,
         "g.csv",
         "",
         "",
         "",
         {}},
        {"tolerance alone",
         {"--export", "o.png", "--tolerance", "3"},
         0,
         E,
         "",
         "",
         "",
         "--tolerance goes with --reference",
         {}},
        {"tolerance alone in a window",
         {"--tolerance", "3"},
         0,
         W,
         "",
         "",
         "",
         "--tolerance goes with --reference",
         {}},
        {"two references",
         {"--print", "--reference", "a", "--reference", "b"},
         0,
         P,
         "",
         "",
         "",
         "only one --reference may be given",
         {}},
        {"empty reference",
         {"--reference=", "m.csv"},
         0,
         W,
         "",
         "",
         "",
         "option '--reference' is missing REF",
         {}},
        {"no value",
         {"--export", "o.png", "--reference"},
         0,
         E,
         "",
         "",
         "",
         "option '--reference' requires an argument",
         {}},
        {"no value in a window",
         {"--tolerance"},
         0,
         W,
         "",
         "",
         "",
         "option '--tolerance' requires an argument",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramOptions options;
        std::string error;
        // A mismatch ends the whole test and not just the row, so the rows after it don't run
        // until it is mended.
        ASSERT_EQ(ParseProgramOptions(c.args, options, error), c.ok) << error;
        // A refused row ends here, since the modes and lists in its columns are not meant to be
        // compared with what the parser left in options.
        if (!c.ok) {
            EXPECT_EQ(error, c.error);
            continue;
        }
        EXPECT_EQ(options.mode, c.mode);
        EXPECT_EQ(options.reference, c.reference);
        EXPECT_EQ(options.tolerance, c.tolerance);
        EXPECT_EQ(options.file, c.file);
        EXPECT_EQ(options.windowArgs, c.windowArgs);
    }
}

}  // namespace
