// SPDX-License-Identifier: MIT
#include "program/program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "app/import_check.h"
#include "app/reference_commands.h"
#include "app/reference_run.h"
#include "document/qelt_print_doc.h"
#include "os/cmdline.h"
#include "os/descriptor_room.h"
#include "os/removal_on_signal.h"
#include "os/stream_input.h"
#include "text/printable_name.h"

#ifndef QELT_VERSION
#define QELT_VERSION "1.0.0"
#endif

namespace {

// Memory that cannot be had ends the run with a message and its own status, not an abort: a
// half-made picture or window is of no use, and a save in progress keeps the old file.
[[noreturn]] void OutOfMemory() {
    static const char message[] = "qeltprint: out of memory\n";
    if (::write(2, message, sizeof message - 1) < 0) {
    }
    ::_exit(4);
}

// Qt reports an allocation that failed by throwing, at times through code that cannot pass an
// exception on; the run then ends here.
[[noreturn]] void OnTerminate() {
    if (std::exception_ptr thrown = std::current_exception()) {
        try {
            std::rethrow_exception(thrown);
        } catch (const std::bad_alloc&) {
            OutOfMemory();
        } catch (...) {
        }
    }
    std::abort();
}

// A print run prints a measurement or nothing: FILE, or without one the configured QELT output
// file, must import, as for an export. The framework then reads the file from the command line;
// it is given the line it reads as the options say (it knows no "--", and takes a name that
// begins with a dash for a flag).
bool PrintInputReady(const ProgramOptions& options, bool& outOfTolerance) {
    CQeltPrintDoc doc;
    doc.m_saveSettingsOnClose = 0;
    const RunInput input = {options.files.empty() ? doc.Current().dataPath : options.file,
                            options.files.empty()};
    if (!input.configured)
        TakeStreamInputs({input.path});
    if (!ImportRunInput(doc, input)) {
        std::fprintf(stderr, "qeltprint: %s\n", ImportFailureText(input, doc).c_str());
        return false;
    }
    outOfTolerance = SayVerdict(doc, input.path, stdout) == 1;
    std::vector<std::string> args = {"--print"};
    if (!input.configured)
        args.push_back(input.path[0] == '-' && !TakenStream(input.path) ? "./" + input.path
                                                                        : input.path);
    SetProcessCommandLine(BuildCommandLine(CurrentProgramPath(), args));
    return true;
}

// A window or print run takes descriptors for the module, Qt's plugins, the font files, the
// display's connection, GLib's wakeup pipes and the printer's spooler, about twenty in all;
// short of them GLib ends the run with a trap or the run hangs. Room for three times that.
const long kWindowRunDescriptors = 64;

bool WindowDescriptorsThere() {
    long limit = 0;
    const long room = FreeDescriptors(limit);
    if (room < 0 || room >= kWindowRunDescriptors)
        return true;
    std::fprintf(stderr,
                 "qeltprint: too few file descriptors for a window: %ld free under the limit of "
                 "%ld (ulimit -n); a window run needs %ld\n",
                 room, limit, kWindowRunDescriptors);
    return false;
}

// What --help and --version print: a text that did not reach stdout (closed, a full disk, a
// pipe whose reader left) is a failed run, not a silent success.
int WriteToStdout(const std::string& text) {
    errno = 0;
    const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    if (written && !std::ferror(stdout))
        return 0;
    const int error = errno ? errno : EIO;
    std::fprintf(stderr, "qeltprint: write error: %s\n", std::strerror(error));
    return 3;
}

int Run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ProgramOptions options;
    std::string error;
    if (!ParseProgramOptions(args, options, error)) {
        std::fprintf(stderr, "qeltprint: %s\n%s", error.c_str(), kTryHelp);
        return 1;
    }
    switch (options.mode) {
        case ProgramOptions::kHelp:
            return WriteToStdout(UsageText());
        case ProgramOptions::kVersion:
            return WriteToStdout(VersionText(QELT_VERSION));
        default:
            break;
    }
    // A window reads its own arguments without Qt's and the program's options (so the launch
    // switch can stay the whole of them) and, when it watches, without the watched file, from
    // which it starts on new data.
    SetProcessCommandLine(BuildCommandLine(
        CurrentProgramPath(), options.mode == ProgramOptions::kWindow ? options.windowArgs : args));
    if (options.watch) {
        // An empty FILE names no file to watch; it is not the configured one either.
        if (!options.files.empty() && options.file.empty()) {
            std::fprintf(stderr, "qeltprint: '': no such file\n");
            return 2;
        }
        CQeltPrintDoc::SetNewDataSource(options.file);
    }
    // The reference is read once, before any measurement of the run, by the import's rules.
    {
        std::string why;
        int status = 0;
        if (!TakeRunReference(options.reference, options.tolerance, why, status)) {
            std::fprintf(stderr, "qeltprint: %s\n%s", why.c_str(), status == 1 ? kTryHelp : "");
            return status;
        }
        // The window comes back to the reference it was left with.
        if (options.mode == ProgramOptions::kWindow && options.reference.empty())
            TakeKeptRunReference();
    }
    if (options.mode == ProgramOptions::kExport)
        return options.watch ? RunWatchExport(options) : RunExport(options);
    bool outOfTolerance = false;
    if (options.mode == ProgramOptions::kPrint && !options.watch &&
        !PrintInputReady(options, outOfTolerance))
        return 2;
    if (!WindowDescriptorsThere())
        return 1;
    std::string why;
    const WindowEntryPoints* window = LoadWindowHalf(why);
    if (!window) {
        std::fprintf(stderr, "qeltprint: the window part cannot be loaded: %s\n",
                     PrintableName(why).c_str());
        return 1;
    }
    if (options.mode == ProgramOptions::kPrint && options.watch)
        return window->runWatchPrint(options);
    if (options.mode == ProgramOptions::kPrint) {
        const int status = window->runDirectPrint(options);
        return status == 0 && outOfTolerance ? kOutOfTolerance : status;
    }
    // Qt reads its own options alone: nothing after "--", nor a FILE that looks like one.
    static char name[] = "qeltprint";
    std::vector<char*> qtArgv = {argc > 0 ? argv[0] : name};
    for (const std::string& a : options.qtArgs) qtArgv.push_back(const_cast<char*>(a.c_str()));
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArgv.size()) - 1;
    return window->runWindow(qtArgc, qtArgv.data(), options);
}

}  // namespace

// Before any other static object of the program is made: those allocate too.
__attribute__((constructor(101))) void InstallMemoryHandlers() {
    std::set_new_handler(OutOfMemory);
    std::set_terminate(OnTerminate);
}

int QeltPrintMain(int argc, char** argv) {
    InstallMemoryHandlers();
    // Under a file-size limit every write, Qt's and the font caches' included, fails with its
    // error instead of killing the program halfway.
    IgnoreFileSizeSignal();
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        OutOfMemory();
    }
}
