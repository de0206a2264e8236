// SPDX-License-Identifier: MIT
// The whole program started as an attacker or an unlucky user would: a display that is not
// there, names with escape sequences, paths beyond the system's limit, misuse of the options,
// too little memory. Every run ends with its own status and one clear line, never a signal, and
// writes nothing it was not asked to.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "reliability/reliability_fixture.h"
#include "support/run_program.h"
#include "support/sanitizers.h"

namespace {

class HostileRunTest : public ReliabilityTest {
protected:
    // A private copy of the program, so its settings and QELT output file are the test's.
    void SetUp() override {
        ReliabilityTest::SetUp();
        ASSERT_EQ(CopyProgramInto(File("")), 1);
        ASSERT_EQ(WriteBytes(File("m.csv"), MeasurementText(0)), 1);
    }
    std::string Program() const { return File("qeltprint"); }
};

TEST_F(HostileRunTest, EveryRunEndsWithItsStatusAndOneClearLine) {
    const std::string dir = m_dir.Path();
    const std::string longName = std::string(300, 'n') + ".csv";
    std::string longPath = dir;
    while (longPath.size() < 5000) longPath += "d/../";
    longPath += "m.csv";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> env;
        int status;
        std::string err;  // the whole of stderr, or its first line when it ends in "..."
    };
    const std::string noDisplay = "qeltprint: the display cannot be opened (";
    const Case cases[] = {
        {"window on a display nobody serves", {}, {"DISPLAY=:65000"}, 1, noDisplay + "..."},
        {"window on a display name that is garbage",
         {"-D"},
         {"DISPLAY=garbage"},
         1,
         noDisplay + "..."},
        {"window on a missing Wayland socket",
         {},
         {"WAYLAND_DISPLAY=qelt-none", "QT_QPA_PLATFORM=wayland"},
         1,
         noDisplay + "..."},
        {"window on an unknown platform",
         {"-x"},
         {"QT_QPA_PLATFORM=nonesuch"},
         1,
         noDisplay + "..."},
        {"window with unknown flags is no misuse",
         {"-DX", "--frobnicate", "- D"},
         {},
         1,
         "qeltprint: no display to open the window on; qeltprint --export OUT renders the page "
         "without one\n"},
        {"export ignores a display platform of the environment",
         {"--export", dir + "a.png", dir + "m.csv"},
         {"QT_QPA_PLATFORM=xcb", "DISPLAY=:65000"},
         0,
         ""},
        {"export with --export=OUT", {"--export=" + dir + "b.svg", dir + "m.csv"}, {}, 0, ""},
        {"-D is no export option",
         {"--export", dir + "c.png", "-D", dir + "m.csv"},
         {},
         1,
         "qeltprint: -D starts the window as a tool window; it does not go with --export\nTry "
         "'qeltprint --help' for more information.\n"},
        {"an empty FILE is a missing file",
         {"--export", dir + "d.png", ""},
         {},
         2,
         "qeltprint: '': no such file\n"},
        {"escape sequence in FILE",
         {"--export", dir + "e.png", dir + "\x1b]2;owned\x07\x1b[2J.csv"},
         {},
         2,
         "qeltprint: " + dir + "\\x1b]2;owned\\x07\\x1b[2J.csv: no such file\n"},
        {"escape sequence in OUT",
         {"--export", dir + "\x1b[31m.txt", dir + "m.csv"},
         {},
         1,
         "qeltprint: " + dir +
             "\\x1b[31m.txt: the output must end in .pdf, .png or .svg\nTry 'qeltprint --help' "
             "for more information.\n"},
        {"print of an empty FILE", {"--print", ""}, {}, 2, "qeltprint: '': no such file\n"},
        {"print of a missing FILE",
         {"--print", "--", dir + "-gone.csv"},
         {},
         2,
         "qeltprint: " + dir + "-gone.csv: no such file\n"},
        {"print without a QELT output file",
         {"--print"},
         {},
         2,
         "qeltprint: " + dir +
             "qelt_data.csv: no such file (the QELT output file of the settings)\n"},
        {"export without a QELT output file",
         {"--export", dir + "h.png"},
         {},
         2,
         "qeltprint: " + dir +
             "qelt_data.csv: no such file (the QELT output file of the settings)\n"},
        {"FILE name too long",
         {"--export", dir + "f.png", dir + longName},
         {},
         2,
         "qeltprint: " + dir + longName + ": the name is too long\n"},
        {"FILE path too long",
         {"--export", dir + "g.png", longPath},
         {},
         2,
         "qeltprint: " + longPath + ": the name is too long\n"},
        {"OUT name too long",
         {"--export", dir + std::string(300, 'o') + ".png", dir + "m.csv"},
         {},
         3,
         "qeltprint: " + dir + std::string(300, 'o') + ".png: the name is too long\n"},
        {"OUT in a missing folder",
         {"--export", dir + "gone/i.png", dir + "m.csv"},
         {},
         3,
         "qeltprint: " + dir + "gone/i.png: cannot be written: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> before = Names();
        const ProgramRun r = RunProgram(Program(), c.args, c.env);
        EXPECT_EQ(r.status, c.status) << r.err;
        const std::string::size_type dots = c.err.size() >= 3 ? c.err.size() - 3 : 0;
        if (c.err.compare(dots, 3, "...") == 0) {
            EXPECT_EQ(r.err.rfind(c.err.substr(0, dots), 0), 0u) << r.err;
            EXPECT_EQ(r.err.find("Aborted"), std::string::npos);
        } else {
            EXPECT_EQ(r.err, c.err);
        }
        // Nothing reaches the terminal that it would take as a command.
        for (char ch : r.err) EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20);
        std::vector<std::string> after = Names();
        if (c.status == 0) {
            EXPECT_EQ(after.size(), before.size() + 1) << "the one output";
        } else {
            EXPECT_EQ(after, before);
        }
        // The empty one that the copy of the program came with.
        bool found = false;
        EXPECT_EQ(ReadBytes(IniPath(), &found), "")
            << "the settings file is never written by these runs";
        EXPECT_TRUE(found);
    }
}

// A window run takes what the launch switch rules take and passes over the flags it does not
// know: each of these opens the window (drawn once offscreen, then ended).
TEST_F(HostileRunTest, WindowRunsOpenWithAnyFlags) {
    ASSERT_EQ(WriteBytes(File("qelt_data.csv"), MeasurementText(0)), 1);
    const std::vector<std::vector<std::string>> cases = {
        {"- D"}, {"-D "}, {"-", "D"}, {"-DX"}, {"-x"}, {"--frobnicate", "-D"}, {"-d", "m.csv"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const ProgramRun r = RunProgram(
            Program(), args, {"QT_QPA_PLATFORM=offscreen", "QELT_EXIT_AFTER_FIRST_PAINT=1"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("qeltprint:"), std::string::npos) << r.err;
    }
}

// With too little memory the export ends with its own message and status; limits are tried from
// where the system's loader can start the program at all up to where the export succeeds.
TEST_F(HostileRunTest, OutOfMemoryIsAMessageAndStatus4) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer's shadow memory needs no limit on the address space";
    const std::vector<std::string> args = {"--export", File("out.pdf"), File("m.csv")};
    const auto runWithLimit = [&](long kib) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const struct rlimit limit = {static_cast<rlim_t>(kib) * 1024,
                                         static_cast<rlim_t>(kib) * 1024};
            ::setrlimit(RLIMIT_AS, &limit);
            const ProgramRun r = RunProgram(Program(), args);
            const bool outOfMemory =
                r.status == 4 && r.err.find("qeltprint: out of memory\n") != std::string::npos;
            ::_exit(r.status == 0 ? 0 : outOfMemory ? 4 : r.status == 127 ? 127 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // The smallest limit that lets the export through, to within 1 MiB.
    long low = 16 * 1024, high = 1024 * 1024;
    ASSERT_EQ(runWithLimit(high), 0);
    while (high - low > 1024) {
        const long mid = (low + high) / 2;
        (runWithLimit(mid) == 0 ? high : low) = mid;
    }
    int outOfMemory = 0;
    for (long kib = high - 16 * 1024; kib < high; kib += 256)
        if (runWithLimit(kib) == 4)
            ++outOfMemory;
    EXPECT_GT(outOfMemory, 0) << "no run below " << high << " KiB ended with the message";
}

// Under a limit of open files (ulimit -n) too low for Qt, its plugins, the display and GLib's
// wakeup pipes, a window or print run says so at its start instead of ending with GLib's trap
// (status 133) or hanging.
TEST_F(HostileRunTest, TooFewFileDescriptorsForAWindowAreSaidAtTheStart) {
    // The sanitizers' runtime probes memory through a pipe of its own, which such a limit denies
    // it, and then reports every virtual call at start-up as one on a broken object.
    if (kAddressSanitizer)
        GTEST_SKIP() << "the sanitizers' runtime needs file descriptors of its own";
    struct Row {
        const char* limit;
        std::vector<std::string> args;
    };
    const Row rows[] = {
        {"5", {}},
        {"6", {}},
        {"6", {"--print", File("m.csv")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("ulimit -n ") + row.limit + " " +
                     testing::PrintToString(row.args));
        std::vector<std::string> args = {
            "-c", std::string("ulimit -n ") + row.limit + " && exec \"$0\" \"$@\"", Program()};
        args.insert(args.end(), row.args.begin(), row.args.end());
        // stdin, stdout and stderr are the run's only descriptors.
        const ProgramRun r = RunProgram(
            "/bin/sh", args, {"QT_QPA_PLATFORM=offscreen", "QELT_EXIT_AFTER_FIRST_PAINT=1"});
        EXPECT_EQ(r.status, 1) << r.err;
        // What is free is the limit less what the run was started with: at most 3 are taken.
        const std::regex line(std::string("qeltprint: too few file descriptors for a window: "
                                          "[0-9]+ free under the limit of ") +
                              row.limit + " \\(ulimit -n\\); a window run needs 64\n");
        EXPECT_TRUE(std::regex_match(r.err, line)) << r.err;
    }
}

// Under a file-size limit (ulimit -f) smaller than the picture the export says it cannot write
// it and ends with its status, instead of dying of SIGXFSZ; no part of the picture is left.
TEST_F(HostileRunTest, FileSizeLimitIsAFailedExport) {
    const std::vector<std::string> before = Names();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // As a shell gives it: the default action, which an ignored signal would hide.
        ::signal(SIGXFSZ, SIG_DFL);
        const struct rlimit limit = {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const ProgramRun r = RunProgram(Program(), {"--export", File("out.png"), File("m.csv")});
        const bool said =
            r.err.find("out.png: cannot be written: File too large") != std::string::npos;
        ::_exit(r.status == 3 && said ? 0 : r.status == 128 + SIGXFSZ ? 2 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another status or message, 2: killed by SIGXFSZ";
    EXPECT_EQ(Names(), before);
}

}  // namespace
