// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

const char kStub[] = "#!/bin/sh\nexit 0\n";
// cmake and ctest stand-ins, told by the environment how the build and the tests end.
const char kCmake[] =
    "#!/bin/sh\ncase \"$*\" in *--build*) exit \"${FAKE_BUILD_STATUS:-0}\" ;; esac\nexit 0\n";
// The line goes through %s, as its own percent sign, as in "100% tests passed", would otherwise be
// read as a format.
const char kCtest[] =
    "#!/bin/sh\nprintf '%s\\n' \"$FAKE_CTEST_LINE\"\nexit \"${FAKE_CTEST_STATUS:-0}\"\n";

// scripts/test.sh copied into a tree of its own, with the machine's set-up, the source checks,
// cmake, ctest and shellcheck stood in for, so that only its own counting runs.
void MakeTree(const TempFolder& folder) {
    // "tree" comes first because mkdir does not make missing parents.
    for (const char* dir :
         {"tree", "tree/scripts", "tree/bench", "tree/fuzz", "tree/packaging", "tree/.ci", "bin"})
        ::mkdir(folder.File(dir).c_str(), 0755);
    // The script is copied at run time, so the test follows the current test.sh.
    WriteBytes(folder.File("tree/scripts/test.sh"), ReadBytes(QELT_SCRIPTS "/test.sh"));
    for (const char* name : {"setup-debian.sh", "check-licence.sh", "check-layers.sh"})
        WriteBytes(folder.File(std::string("tree/scripts/") + name), kStub);
    WriteBytes(folder.File("bin/cmake"), kCmake);
    WriteBytes(folder.File("bin/ctest"), kCtest);
    WriteBytes(folder.File("bin/shellcheck"), kStub);
    WriteBytes(folder.File("tree/.ci/run"), kStub);
    // test.sh is not in this list because the test hands it to bash as an argument, which needs no
    // execute bit.
    for (const char* name :
         {"tree/scripts/setup-debian.sh", "tree/scripts/check-licence.sh",
          "tree/scripts/check-layers.sh", "bin/cmake", "bin/ctest", "bin/shellcheck"})
        ::chmod(folder.File(name).c_str(), 0755);
}

}  // namespace

TEST(TestSuite, AlwaysClosesWithTheCountOfEveryPart) {
    struct Case {
        const char* name;
        const char* buildStatus;
        const char* ctestLine;
        const char* ctestStatus;
        // What test.sh itself must exit with, apart from the ctest status: a ctest that ends with
        // 8 still gives 1 here.
        int status;
        std::string out;
    };
    // The last line adds the unit tests to the three checks: 3 + 3 gives 6 passed, and with one of
    // three tests failing 2 + 3 gives 5 passed, 1 failed. When the build fails, it counts as the
    // one failure and the ctest line "never run" must not show up in the output.
    const Case cases[] = {
        {"everything passes", "0", "100% tests passed, 0 tests failed out of 3", "0", 0,
         "100% tests passed, 0 tests failed out of 3\n"
         "check licence lines: ok\n"
         "check layer includes: ok\n"
         "check shell scripts (shellcheck): ok\n"
         "all: 6 passed, 0 failed\n"},
        {"a unit test fails", "0", "67% tests passed, 1 tests failed out of 3", "8", 1,
         "67% tests passed, 1 tests failed out of 3\n"
         "check licence lines: ok\n"
         "check layer includes: ok\n"
         "check shell scripts (shellcheck): ok\n"
         "all: 5 passed, 1 failed\n"},
        {"the build fails", "1", "never run", "0", 1,
         "check build: FAILED\n"
         "check licence lines: ok\n"
         "check layer includes: ok\n"
         "check shell scripts (shellcheck): ok\n"
         "all: 3 passed, 1 failed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        MakeTree(folder);
        const std::string out = folder.File("out.txt");
        // env -u, since the shell takes the last of two PATH entries and ours comes first.
        const ProgramRun run =
            RunProgram("/usr/bin/env",
                       {"-u", "PATH", "PATH=" + folder.File("bin") + ":" + std::getenv("PATH"),
                        "/bin/bash", folder.File("tree/scripts/test.sh")},
                       {std::string("FAKE_BUILD_STATUS=") + c.buildStatus,
                        std::string("FAKE_CTEST_LINE=") + c.ctestLine,
                        std::string("FAKE_CTEST_STATUS=") + c.ctestStatus, "QELT_SKIP_SANITIZERS=1",
                        "QELT_SKIP_FUZZ=1", "QELT_SKIP_PACKAGE=1"},
                       out);
        // The script's error output is added to the message, since a wrong status alone would not
        // tell which step ended it.
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(ReadBytes(out), c.out);
    }
}
