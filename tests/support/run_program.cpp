// SPDX-License-Identifier: MIT
#include "support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_folder.h"

// Runs a program as a child process and reports its exit, its stderr and its peak memory.
// RunProgram builds the argument and environment arrays, redirects the output through spawn file
// actions, waits, and reads stderr back from a scratch folder. CopyProgramInto fills a folder with
// a copy that can be run from there.
extern char** environ;

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& env, const std::string& stdoutPath) {
    // The given entries first: the first of two entries of one name is the one that counts.
    std::vector<std::string> envStore = env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        // Matches only at the start, so DISPLAY=:0 is dropped but MY_DISPLAY=:0 stays; entries
        // passed in env are not filtered.
        if (v.rfind("QT_QPA_PLATFORM=", 0) != 0 && v.rfind("DISPLAY=", 0) != 0 &&
            v.rfind("WAYLAND_DISPLAY=", 0) != 0)
            envStore.push_back(v);
    }
    std::vector<char*> envp;
    // These pointers lead into envStore's strings, so it must not grow or change from here until
    // the spawn.
    for (std::string& v : envStore) envp.push_back(&v[0]);
    envp.push_back(nullptr);
    std::vector<std::string> argStore = {program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(&a[0]);
    argv.push_back(nullptr);

    TempFolder scratch;
    const std::string errPath = scratch.File("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutPath.empty())
        posix_spawn_file_actions_addclose(&actions, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    ProgramRun run;
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // Nothing was started, so there is nothing to wait for and the status stays -1.
    if (spawned != 0)
        return run;
    int status = 0;
    // wait4 reports the usage of this child, where getrusage would combine all children waited for
    // so far.
    struct rusage usage = {};
    ::wait4(pid, &status, 0, &usage);
    run.peakKiB = usage.ru_maxrss;
    // An exit with 3 gives 3; an end by signal 11 gives 139.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Must be read before scratch goes out of scope and deletes the file.
    run.err = ReadBytes(errPath);
    return run;
}

int CopyProgramInto(const std::string& folder) {
    const struct {
        const char* from;
        const char* name;
        mode_t mode;
    } files[] = {{QELT_PROGRAM, "qeltprint", 0755},
                 {QELT_WINDOW_MODULE, "qeltprint-window.so", 0644}};
    for (const auto& f : files) {
        bool found = false;
        const std::string bytes = ReadBytes(f.from, &found);
        const std::string to = folder + f.name;
        // The copied program needs its execute bits to be spawned, and chmod sets them whatever
        // the umask is.
        if (!found || !WriteBytes(to, bytes) || ::chmod(to.c_str(), f.mode) != 0)
            return 0;
    }
    // An empty settings file keeps the settings of the copy beside it, read as the defaults.
    return WriteBytes(folder + "qeltprint.ini", "");
}
