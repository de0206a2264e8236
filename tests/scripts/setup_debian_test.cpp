// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

// dpkg-query answers from the file "states" (lines "NAME STATE"), every other package being
// installed, and names nothing it does not know, as for a package never installed ("absent").
const char kDpkgQuery[] =
    "#!/bin/sh\n"
    "for name; do :; done\n"
    "state=$(awk -v n=\"$name\" '$1 == n { print $2 }' \"$FAKE_DIR/states\")\n"
    "[ \"$state\" = absent ] && exit 1\n"
    "printf '%s' \"${state:-installed}\"\n";
// apt-get logs its arguments; an update fails on a held lock while the file "busy" is there.
const char kAptGet[] =
    "#!/bin/sh\n"
    "echo \"$*\" >>\"$FAKE_DIR/apt.log\"\n"
    "case \"$*\" in *update*)\n"
    "  if [ -e \"$FAKE_DIR/busy\" ]; then\n"
    "    rm \"$FAKE_DIR/busy\"\n"
    "    echo 'E: Could not get lock /var/lib/apt/lists/lock. It is held by process 7 (apt-get)' "
    ">&2\n"
    "    exit 100\n"
    "  fi ;;\n"
    "esac\n";
const char kPassOn[] = "#!/bin/sh\nexec \"$@\"\n";
const char kNothing[] = "#!/bin/sh\nexit 0\n";

}  // namespace

TEST(SetupDebian, CountsConfiguredPackagesAndWaitsForTheLocks) {
    const std::string wait = "-o DPkg::Lock::Timeout=600 ";
    struct Case {
        const char* name;
        std::string states;
        bool busy;
        std::string aptLog;
    };
    const Case cases[] = {
        {"everything installed", "", false, ""},
        {"triggers pending while another apt run goes on",
         "gdb triggers-pending\nlintian triggers-awaited\n", false, ""},
        {"a package missing, one half installed", "gdb absent\nlintian half-configured\n", false,
         wait + "update -qq\n" + wait + "install -y -qq --no-install-recommends gdb lintian\n"},
        {"the lists' lock held at first", "gdb absent\n", true,
         wait + "update -qq\n" + wait + "update -qq\n" + wait +
             "install -y -qq --no-install-recommends gdb\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ::mkdir(folder.File("bin").c_str(), 0755);
        const struct {
            const char* name;
            const char* text;
        } tools[] = {{"dpkg-query", kDpkgQuery},
                     {"apt-get", kAptGet},
                     {"sudo", kPassOn},
                     {"sleep", kNothing}};
        for (const auto& t : tools) {
            WriteBytes(folder.File(std::string("bin/") + t.name), t.text);
            ::chmod(folder.File(std::string("bin/") + t.name).c_str(), 0755);
        }
        WriteBytes(folder.File("states"), c.states);
        if (c.busy)
            WriteBytes(folder.File("busy"), "");
        // env -u, since the shell takes the last of two PATH entries and ours comes first.
        const ProgramRun run =
            RunProgram("/usr/bin/env",
                       {"-u", "PATH", "PATH=" + folder.File("bin") + ":" + std::getenv("PATH"),
                        "/bin/bash", QELT_SCRIPTS "/setup-debian.sh", "--test"},
                       {"FAKE_DIR=" + folder.Path(), "QELT_SETUP_BENCH=0"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadBytes(folder.File("apt.log")), c.aptLog);
    }
}
