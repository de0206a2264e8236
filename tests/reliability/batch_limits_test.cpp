// SPDX-License-Identifier: MIT
// A folder export at the limits of the system: threads that cannot be made and an address space
// too small for as many painters as the jobs ask. The run does with what it can have and gives
// the pictures, messages and status of a run with no limit, or says it is out of memory.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "reliability/reliability_fixture.h"
#include "support/run_program.h"
#include "support/sanitizers.h"

namespace {

// The names in a folder and what each holds.
std::vector<std::pair<std::string, std::string>> FolderContent(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> content;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const struct dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..")
                content.emplace_back(name, ReadBytes(folder + name));
        }
        ::closedir(dir);
    }
    std::sort(content.begin(), content.end());
    return content;
}

// Writes text to a file of the kernel's (a cgroup's setting), which takes one write of the
// whole and is neither made nor replaced; 1 on success.
int WriteKernelFile(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && written ? 1 : 0;
}

// A user of this test's alone: the limit of processes counts every process of the user, so
// another test's run as the same user at the same time would take the painters' room.
constexpr uid_t kPainterUser = 42003;

class BatchLimitsTest : public ReliabilityTest {
protected:
    void SetUp() override {
        ReliabilityTest::SetUp();
        ASSERT_EQ(CopyProgramInto(File("")), 1);
        // Open to the other user the limits of processes are tried as.
        ASSERT_EQ(::chmod(m_dir.Path().c_str(), 0755), 0);
    }
    std::string Program() const { return File("qeltprint"); }

    // Measurements that each draw a picture of their own, a FILE that is missing and a picture
    // that cannot be written among them.
    std::vector<std::string> Inputs(int count) {
        std::vector<std::string> files;
        for (int i = 0; i < count; ++i) {
            files.push_back(File("m" + std::to_string(i) + ".csv"));
            EXPECT_EQ(WriteBytes(files.back(), SavedDataText(i % 7)), 1);
        }
        files.insert(files.begin() + 2, File("gone.csv"));
        return files;
    }
    // The output folder afresh, the other user's, with a folder where one picture would go.
    std::string OutputFolder() {
        const std::string folder = File("out/");
        EXPECT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
        EXPECT_EQ(::mkdir(folder.c_str(), 0755), 0);
        EXPECT_EQ(::mkdir((folder + "m4.png").c_str(), 0755), 0);
        EXPECT_EQ(::chown(folder.c_str(), kPainterUser, kPainterUser), 0);
        return folder;
    }

    // Runs the program in a child that first calls setup (which returns 0 to go on), with what
    // the program wrote to stderr; status 200 + setup's result when setup failed.
    ProgramRun RunIn(const std::function<int()>& setup, const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {}) {
        int pipe[2];
        EXPECT_EQ(::pipe(pipe), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe[0]);
            const int failed = setup();
            const ProgramRun r =
                failed ? ProgramRun{200 + failed, "", -1} : RunProgram(Program(), args, env);
            if (::write(pipe[1], r.err.data(), r.err.size()) < 0)
                ::_exit(255);
            ::_exit(r.status < 0 ? 254 : r.status);
        }
        ::close(pipe[1]);
        ProgramRun run;
        char piece[4096];
        for (ssize_t n; (n = ::read(pipe[0], piece, sizeof piece)) > 0;)
            run.err.append(piece, static_cast<std::size_t>(n));
        ::close(pipe[0]);
        int status = 0;
        if (child > 0 && ::waitpid(child, &status, 0) == child)
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return run;
    }
};

// The system makes no more threads than the user's limit of processes (ulimit -u, which binds
// every user but root) allows: a folder export then draws on the painters it could have, down
// to none beside the main thread, and gives what a run with all its painters gives.
TEST_F(BatchLimitsTest, ThreadsThatCannotBeMadeLeaveTheSameExport) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the limit of processes is tried as another user, which needs root";
    const std::vector<std::string> files = Inputs(12);
    std::vector<std::string> args = {"--export", File("out/"), "-j", "16"};
    args.insert(args.end(), files.begin(), files.end());

    const std::string folder = OutputFolder();
    const ProgramRun free = RunIn([] { return 0; }, args);
    ASSERT_EQ(free.status, 3) << free.err;
    ASSERT_EQ(free.err, "qeltprint: " + File("gone.csv") +
                            ": no such file\n"
                            "qeltprint: " +
                            folder + "m4.png: cannot be written: Is a directory\n");
    const auto pictures = FolderContent(folder);
    ASSERT_EQ(pictures.size(), 12u);

    // The test's child and the program are two of the user's processes; each further one is a
    // thread the program may make. The address sanitizer's leak check stops the program at its
    // end with a thread of its own, which the limit would not let it make.
    std::vector<std::string> env;
    if (kAddressSanitizer) {
        const char* options = std::getenv("ASAN_OPTIONS");
        env.push_back("ASAN_OPTIONS=" + std::string(options ? options : "") + ":detect_leaks=0");
    }
    for (const rlim_t processes : {2, 3, 4, 7}) {
        SCOPED_TRACE(std::to_string(processes) + " processes");
        OutputFolder();
        const ProgramRun limited = RunIn(
            [processes] {
                const gid_t group = kPainterUser;
                const struct rlimit limit = {processes, processes};
                if (::setgroups(1, &group) != 0 ||
                    ::setresgid(kPainterUser, kPainterUser, kPainterUser) != 0 ||
                    ::setresuid(kPainterUser, kPainterUser, kPainterUser) != 0)
                    return 1;
                return ::setrlimit(RLIMIT_NPROC, &limit) != 0 ? 2 : 0;
            },
            args, env);
        EXPECT_EQ(limited.status, free.status) << limited.err;
        EXPECT_EQ(limited.err, free.err);
        EXPECT_TRUE(FolderContent(folder) == pictures) << "the pictures differ";
    }
}

// Under an address-space limit (ulimit -v) the pictures on their way at once are as many as the
// limit holds: each run ends with every picture of a run without the limit, or with the message
// that memory could not be had (status 4); never with a signal, whatever the jobs asked.
TEST_F(BatchLimitsTest, AddressSpaceLimitIsFewerPaintersOrAMessage) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer's shadow memory needs no limit on the address space";
    std::vector<std::string> files;
    for (int i = 0; i < 100; ++i) {
        files.push_back(File("m" + std::to_string(i) + ".csv"));
        ASSERT_EQ(WriteBytes(files.back(), SavedDataText(i % 7)), 1);
    }
    const auto run = [&](const std::vector<std::string>& jobs, long kib) {
        std::vector<std::string> args = {"--export", File("out/")};
        args.insert(args.end(), jobs.begin(), jobs.end());
        args.insert(args.end(), files.begin(), files.end());
        EXPECT_EQ(std::system(("rm -rf '" + File("out") + "'").c_str()), 0);
        return RunIn(
            [kib] {
                const struct rlimit limit = {static_cast<rlim_t>(kib) * 1024,
                                             static_cast<rlim_t>(kib) * 1024};
                return kib > 0 && ::setrlimit(RLIMIT_AS, &limit) != 0 ? 1 : 0;
            },
            args);
    };
    const ProgramRun serial = run({"-j", "1"}, 0);
    ASSERT_EQ(serial.status, 0) << serial.err;
    const auto pictures = FolderContent(File("out/"));
    ASSERT_EQ(pictures.size(), 100u);

    const std::vector<std::string> jobs[] = {{}, {"-j", "1024"}};
    for (const std::vector<std::string>& j : jobs) {
        for (const long kib : {250000L, 400000L, 600000L}) {
            SCOPED_TRACE((j.empty() ? std::string("-j as the cores") : "-j " + j[1]) + ", " +
                         std::to_string(kib) + " KiB");
            const ProgramRun r = run(j, kib);
            if (r.status == 4) {
                EXPECT_NE(r.err.find("qeltprint: out of memory\n"), std::string::npos) << r.err;
                continue;
            }
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(FolderContent(File("out/")) == pictures) << "the pictures differ";
        }
    }
}

// Under a cgroup's memory limit the painters are as many as the limit holds: as many as the
// jobs ask would have the kernel kill the run. The cgroup is one of the test's own, where the
// machine lets it make one (the memory controller of the first version, as root).
TEST_F(BatchLimitsTest, CgroupMemoryLimitIsFewerPainters) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer's shadow memory is beyond any small limit";
    // Named after the test's folder, so that tests running at once have a cgroup each.
    std::string name = m_dir.Path().substr(0, m_dir.Path().size() - 1);
    name.erase(0, name.rfind('/') + 1);
    const std::string group = "/sys/fs/cgroup/memory/" + name;
    if (::mkdir(group.c_str(), 0755) != 0)
        GTEST_SKIP() << "no cgroup of the test's own can be made here: " << group;
    struct Removed {
        std::string path;
        ~Removed() { ::rmdir(path.c_str()); }
    } removed{group};
    ASSERT_EQ(WriteKernelFile(group + "/memory.limit_in_bytes", std::to_string(80 << 20)), 1);

    std::vector<std::string> files;
    for (int i = 0; i < 100; ++i) {
        files.push_back(File("m" + std::to_string(i) + ".csv"));
        ASSERT_EQ(WriteBytes(files.back(), SavedDataText(i % 7)), 1);
    }
    const auto run = [&](const std::string& jobs, bool limited) {
        std::vector<std::string> args = {"--export", File("out/"), "-j", jobs};
        args.insert(args.end(), files.begin(), files.end());
        EXPECT_EQ(std::system(("rm -rf '" + File("out") + "'").c_str()), 0);
        return RunIn(
            [&] {
                return limited &&
                               !WriteKernelFile(group + "/cgroup.procs", std::to_string(::getpid()))
                           ? 1
                           : 0;
            },
            args);
    };
    const ProgramRun serial = run("1", false);
    ASSERT_EQ(serial.status, 0) << serial.err;
    const auto pictures = FolderContent(File("out/"));
    const ProgramRun r = run("1024", true);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(FolderContent(File("out/")) == pictures) << "the pictures differ";
}

}  // namespace
