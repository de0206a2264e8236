// SPDX-License-Identifier: MIT
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

// The window module as the program finds it: beside the program, or in the library folder of
// an installed tree; a module that cannot be loaded ends the run with one line and status 1.
class WindowModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        ASSERT_EQ(::mkdir(m_dir.File("home").c_str(), 0700), 0);
    }

    // A window run, painted once offscreen and ended, with the loader's log of opened files.
    ProgramRun Window(const std::string& program) const {
        return RunProgram(
            program, {},
            {"LD_DEBUG=files", "QT_QPA_PLATFORM=offscreen", "QELT_EXIT_AFTER_FIRST_PAINT=1",
             "HOME=" + m_dir.File("home"), "XDG_CONFIG_HOME=" + m_dir.File("home/.config")});
    }

    // The lines of err that are not the dynamic loader's own log.
    static std::vector<std::string> OwnLines(const std::string& err) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < err.size()) {
            std::size_t end = err.find('\n', start);
            if (end == std::string::npos)
                end = err.size();
            const std::string line = err.substr(start, end - start);
            // LD_DEBUG lines start with the process id and a colon.
            const std::size_t colon = line.find(':');
            const bool loaderLog = colon != std::string::npos && colon > 0 &&
                                   line.find_first_not_of(" 0123456789") == colon;
            if (!loaderLog && !line.empty())
                lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }

    TempFolder m_dir;
};

TEST_F(WindowModuleTest, ModuleBesideTheProgramOrInTheInstalledLibraryFolder) {
    ASSERT_EQ(CopyProgramInto(m_dir.Path()), 1);
    const ProgramRun beside = Window(m_dir.File("qeltprint"));
    EXPECT_EQ(beside.status, 0) << beside.err;
    EXPECT_NE(beside.err.find("file=" + m_dir.File("qeltprint-window.so")), std::string::npos);

    // An installed tree, wherever it is: bin/qeltprint finds the module in its library folder.
    const std::string bin = m_dir.File("tree/bin/");
    const std::string lib = m_dir.File("tree/bin/" QELT_MODULE_FROM_BINDIR "/");
    ASSERT_EQ(std::system(("mkdir -p '" + bin + "' '" + lib + "'").c_str()), 0);
    ASSERT_EQ(::rename(m_dir.File("qeltprint").c_str(), (bin + "qeltprint").c_str()), 0);
    ASSERT_EQ(
        ::rename(m_dir.File("qeltprint-window.so").c_str(), (lib + "qeltprint-window.so").c_str()),
        0);
    const ProgramRun installed = Window(bin + "qeltprint");
    EXPECT_EQ(installed.status, 0) << installed.err;
    EXPECT_NE(installed.err.find("qeltprint/qeltprint-window.so"), std::string::npos);
}

// A shared library that this test has loaded (Qt Core), and that holds no window half.
std::string LibraryOfThisTest() {
    Dl_info info;
    if (::dladdr(reinterpret_cast<void*>(&qVersion), &info) == 0 || !info.dli_fname)
        return std::string();
    return info.dli_fname;
}

// The module's own bytes, changed as a fault or an attacker would leave them.
std::string ReplaceAll(std::string bytes, const std::string& from, const std::string& to) {
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at))
        bytes.replace(at, from.size(), to);
    return bytes;
}

TEST_F(WindowModuleTest, ModuleThatCannotBeLoadedIsNamedWithTheLoadersReason) {
    enum Kind { kBytes, kNone, kOtherLibrary, kFifo, kFolder, kChanged, kWritableByOthers };
    const std::string whole = ReadBytes(QELT_WINDOW_MODULE);
    ASSERT_GT(whole.size(), 100000u);
    // e_machine, two bytes at offset 18 in either class: 183 is AArch64, 62 x86-64.
    std::string otherMachine = whole;
    otherMachine[18] =
        static_cast<unsigned char>(otherMachine[18]) == 183 ? 62 : static_cast<char>(183);
    otherMachine[19] = 0;
    struct Case {
        const char* name;
        Kind kind;
        std::string module;  // the bytes of qeltprint-window.so
        const char* reason;
    };
    const Case cases[] = {
        {"missing", kNone, "", "No such file or directory"},
        {"not a module", kBytes,
         "This is a text file that stands where the window module should be, long enough to be "
         "read as far as its header.\n",
         "invalid ELF header"},
        {"empty", kBytes, "", "file too short"},
        {"a library of another program", kOtherLibrary, "",
         "undefined symbol: QeltPrintWindowEntryPoints"},
        {"a FIFO, never opened", kFifo, "", "not a regular file"},
        {"a folder", kFolder, "", "Is a directory"},
        // Mapped as it is, its segments past the end would be a SIGBUS at the first touch.
        {"cut short", kChanged, whole.substr(0, 100000),
         "cut short at 100000 bytes: its segments reach to byte "},
        {"for another machine", kChanged, otherMachine, "a module for another machine ("},
        // A function that nothing provides, called only once the window runs: bound lazily, the
        // run would end later with the loader's "symbol lookup error" and status 127.
        {"needing a symbol nothing provides", kChanged,
         ReplaceAll(whole, "_ZN12QApplication4execEv", "_ZN12QApplication4exeqEv"),
         "undefined symbol: _ZN12QApplication4exeqEv"},
        {"writable by other users", kWritableByOthers, std::string(),
         "it may be written by other users (mode 0666)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ASSERT_EQ(CopyProgramInto(folder.Path()), 1);
        const std::string module = folder.File("qeltprint-window.so");
        if (c.kind == kBytes || c.kind == kChanged) {
            ASSERT_EQ(WriteBytes(module, c.module), 1);
        } else if (c.kind == kWritableByOthers) {
            ASSERT_EQ(::chmod(module.c_str(), 0666), 0);
        } else {
            ASSERT_EQ(::unlink(module.c_str()), 0);
        }
        if (c.kind == kOtherLibrary) {
            ASSERT_EQ(::symlink(LibraryOfThisTest().c_str(), module.c_str()), 0);
        } else if (c.kind == kFifo) {
            ASSERT_EQ(::mkfifo(module.c_str(), 0600), 0);
        } else if (c.kind == kFolder) {
            ASSERT_EQ(::mkdir(module.c_str(), 0700), 0);
        }
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{},
              std::vector<std::string>{"--print", QELT_EXAMPLES "/qelt_data.csv"}}) {
            const ProgramRun r =
                RunProgram(folder.File("qeltprint"), args,
                           {"QT_QPA_PLATFORM=offscreen", "HOME=" + m_dir.File("home")});
            EXPECT_EQ(r.status, 1) << r.err;
            const std::vector<std::string> lines = OwnLines(r.err);
            ASSERT_EQ(lines.size(), 1u) << r.err;
            EXPECT_EQ(lines[0].rfind("qeltprint: ", 0), 0u) << lines[0];
            EXPECT_NE(lines[0].find(module + ": "), std::string::npos) << lines[0];
            EXPECT_EQ(lines[0].find(module), lines[0].rfind(module)) << "named once: " << lines[0];
            EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        }
    }
    // An export needs no module at all.
    TempFolder folder;
    ASSERT_EQ(CopyProgramInto(folder.Path()), 1);
    ASSERT_EQ(::unlink(folder.File("qeltprint-window.so").c_str()), 0);
    const ProgramRun r = RunProgram(folder.File("qeltprint"), {"--export", folder.File("out.svg"),
                                                               QELT_EXAMPLES "/qelt_data.csv"});
    EXPECT_EQ(r.status, 0) << r.err;
}

// A debugger sees into the module: the stack of a window painting its view names the view's
// paint function with its source file and line, below it the window run and the program's own
// entry.
TEST_F(WindowModuleTest, DebuggerShowsTheWindowHalfWithFilesAndLines) {
    if (std::system("gdb --version >/dev/null 2>&1") != 0)
        GTEST_FAIL() << "gdb is missing; scripts/setup-debian.sh --test installs it";
    ASSERT_EQ(CopyProgramInto(m_dir.Path()), 1);
    const std::string log = m_dir.File("gdb.log");
    const std::string command =
        "cd '" + m_dir.Path() + "' && HOME='" + m_dir.File("home") +
        "' QT_QPA_PLATFORM=offscreen QELT_EXIT_AFTER_FIRST_PAINT=1 timeout 120 gdb -nx -batch "
        "-ex 'set breakpoint pending on' -ex 'set debuginfod enabled off' "
        "-ex 'break QtViewWidget::paintEvent' -ex run -ex bt -ex kill --args ./qeltprint "
        ">'" +
        log + "' 2>&1 </dev/null";
    const int status = std::system(command.c_str());
    const std::string out = ReadBytes(log);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("QtViewWidget::paintEvent"), std::string::npos) << out;
    EXPECT_NE(out.find("src/qt/window/qt_view_widget.cpp:"), std::string::npos) << out;
    EXPECT_NE(out.find("src/qt/window/run_window.cpp:"), std::string::npos) << out;
    EXPECT_NE(out.find("QeltPrintMain"), std::string::npos) << out;
    EXPECT_NE(out.find("src/program/program.cpp:"), std::string::npos) << out;
}

}  // namespace
