// SPDX-License-Identifier: MIT
// The window module is code that runs with the rights of whoever starts the program: a copy of
// the program without its module, in a folder whose parent others may write, must not run a
// module another user put in the installed place beside that folder.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "reliability/reliability_fixture.h"
#include "support/run_program.h"

namespace {

class ModuleOriginTest : public ReliabilityTest {};

TEST_F(ModuleOriginTest, OnlyAModuleNobodyElseCouldPlantIsLoaded) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of other users need root to be made";
    ASSERT_EQ(::chmod(m_dir.Path().c_str(), 0755), 0);
    const std::string module = ReadBytes(QELT_WINDOW_MODULE);
    ASSERT_FALSE(module.empty());
    // Who made each step of the module's place, and its mode: the copy of the program is
    // Bob's, in his own folder X of a sticky folder that everyone may write, as /tmp.
    struct Step {
        const char* path;  // below the sticky folder; the last one is the module file
        uid_t owner;
        mode_t mode;
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
        const char* where;    // the folder the refusal names, "" for the module file itself
        const char* problem;  // nullptr: the module is loaded and the window opens
    };
    const std::string lib = "X/" QELT_MODULE_FROM_BINDIR "/";
    const std::string libParent = lib.substr(0, lib.rfind('/', lib.size() - 2) + 1);
    // The installed place's folders, from the sticky folder down: "lib/", "lib/qeltprint/".
    std::vector<std::string> libFolders;
    {
        std::string folder = lib;
        while (folder.compare(0, 5, "X/../") == 0) folder.erase(0, 5);
        for (std::size_t at = folder.find('/'); at != std::string::npos;
             at = folder.find('/', at + 1))
            libFolders.push_back(folder.substr(0, at + 1));
    }
    ASSERT_EQ(lib.compare(0, 5, "X/../"), 0) << "the installed place lies beside the program's";
    ASSERT_GE(libFolders.size(), 2u);
    auto installed = [&](uid_t topOwner, uid_t owner, mode_t folderMode, uid_t fileOwner) {
        std::vector<Step> steps;
        for (std::size_t i = 0; i < libFolders.size(); ++i)
            steps.push_back({nullptr, i == 0 ? topOwner : owner,
                             i + 1 == libFolders.size() ? folderMode : mode_t(0755)});
        steps.push_back({nullptr, fileOwner, 0644});
        return steps;
    };
    const std::string planted = libFolders.back() + "qeltprint-window.so";
    const Row rows[] = {
        {"another user's module in the installed place", installed(kAlice, kAlice, 0755, kAlice),
         "", "belongs to another user (uid 42001)"},
        {"Bob's module in a folder of another user's", installed(kAlice, kBob, 0755, kBob),
         libFolders.front().c_str(), "belongs to another user (uid 42001)"},
        {"Bob's module in a folder everyone may write", installed(kBob, kBob, 0777, kBob),
         libFolders.back().c_str(), "may be written by other users (mode 0777)"},
        {"Bob's own installed tree", installed(kBob, kBob, 0755, kBob), "", nullptr},
        {"a portable copy with its module beside it",
         {{"X/qeltprint-window.so", kBob, 0644}},
         "",
         nullptr},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string base = File("case" + std::to_string(n++)) + "/";
        const std::string shared = base + "shared/";
        for (const std::string& folder : {base, shared, shared + "X/", shared + "home/"})
            ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0) << folder;
        ASSERT_EQ(::chmod((shared + "home/").c_str(), 0700), 0);
        ASSERT_EQ(CopyProgramInto(shared + "X/"), 1);
        ASSERT_EQ(::unlink((shared + "X/qeltprint-window.so").c_str()), 0);
        for (const char* name : {"X/", "X/qeltprint", "X/qeltprint.ini", "home/"})
            ASSERT_EQ(::chown((shared + name).c_str(), kBob, kBob), 0) << name;
        std::string moduleFile;
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            const Step& step = row.steps[i];
            const bool last = i + 1 == row.steps.size();
            const std::string path = shared + (step.path ? std::string(step.path)
                                               : last    ? planted
                                                         : libFolders[i]);
            if (last) {
                ASSERT_EQ(WriteBytes(path, module), 1);
                moduleFile = path;
            } else {
                ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
            }
            ASSERT_EQ(::chown(path.c_str(), step.owner, step.owner), 0) << path;
            ASSERT_EQ(::chmod(path.c_str(), step.mode), 0) << path;
        }
        ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);

        const std::string errFile = shared + "home/err.txt";
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{},
              std::vector<std::string>{"--print", QELT_EXAMPLES "/qelt_data.csv"}}) {
            if (!row.problem && !args.empty())
                continue;  // a print that loads its module would print
            const int status = AsOtherUser(kBob, {kBob}, [&] {
                const ProgramRun r = RunProgram(
                    shared + "X/qeltprint", args,
                    {"QT_QPA_PLATFORM=offscreen", "QELT_EXIT_AFTER_FIRST_PAINT=1",
                     "HOME=" + shared + "home", "XDG_CONFIG_HOME=" + shared + "home/.config",
                     "XDG_RUNTIME_DIR=" + shared + "home"});
                return WriteBytes(errFile, r.err) == 1 ? r.status : 99;
            });
            const std::string err = ReadBytes(errFile);
            if (!row.problem) {
                EXPECT_EQ(status, 0) << err;
                continue;
            }
            const std::string why =
                row.where[0] ? "its folder " + shared + row.where + " " : std::string("it ");
            EXPECT_EQ(status, 1) << err;
            EXPECT_EQ(err, "qeltprint: the window part cannot be loaded: " + moduleFile + ": " +
                               why + row.problem + "\n");
        }
    }
}

}  // namespace
