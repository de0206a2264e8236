// SPDX-License-Identifier: MIT
// The watching runs of the real program: a folder written by the test as the measurement unit
// writes it, the pictures the program makes of it, the window that shows it, and the signals
// that end a run. Waits have generous limits and only end early; nothing here times the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "e2e/x_session.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

// Generous: a sanitizer build on a busy machine takes seconds for its first picture.
const Millis kLimit(60000);

// A measurement of 251 points whose shape the variant sets.
std::string Measurement(int variant) {
    std::string out;
    char line[64];
    for (int k = 0; k < 251; ++k) {
        const double level = -30.0 + 20.0 * std::sin((k + 7 * variant) / 17.0) - variant % 5;
        std::snprintf(line, sizeof line, "%d,%.2f\r\n", 100 + 100 * k, level);
        out += line;
    }
    return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

bool IsExited(int status, int code) {
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

bool Says(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A private copy of the program beside its QELT output file, as the unit's folder.
class WatchRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.Path().empty());
        ASSERT_EQ(CopyProgramInto(dir.Path()), 1);
        ASSERT_EQ(WriteBytes(Data(), Measurement(0)), 1);
    }

    std::string Data() const { return dir.File("qelt_data.csv"); }
    std::string Pictures() const { return dir.File("pics/"); }

    // Starts the program with args; its stdout and stderr go to files of their own.
    bool Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        return StartBy("\"$0\" \"$@\"", args, env, dir.File("out.txt"));
    }
    // Starts the program with args by the shell's `exec command`, where "$0" is the program and
    // "$@" its args, after the words of via (a setpriv, say): in the test's folder, with HOME
    // there and no display, stderr going to err.txt and stdout to out (dropped when empty).
    bool StartBy(const std::string& command, const std::vector<std::string>& args,
                 const std::vector<std::string>& env, const std::string& out,
                 const std::vector<std::string>& via = {}) {
        std::vector<std::string> argv = via;
        argv.insert(argv.end(),
                    {"/bin/sh", "-c", "exec " + command + " 2>>'" + dir.File("err.txt") + "'",
                     dir.File("qeltprint")});
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> set = {"HOME=" + dir.Path()};
        set.insert(set.end(), env.begin(), env.end());
        return program.Start(argv, EnvironmentWith(set, {"DISPLAY", "WAYLAND_DISPLAY"}), dir.Path(),
                             out);
    }
    std::vector<std::string> Out() const { return SplitLines(ReadBytes(dir.File("out.txt"))); }
    std::string Err() const { return ReadBytes(dir.File("err.txt")); }
    // Waits until the run says it watches, so that what is written next is a change it sees.
    bool Watching() {
        return PollFor([this] { return Err().find("qeltprint: watching ") != std::string::npos; },
                       kLimit);
    }
    // Looks every two milliseconds: the soak waits for a thousand pictures.
    bool OutLines(std::size_t n) {
        const auto end = std::chrono::steady_clock::now() + kLimit;
        while (Out().size() < n) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            ::usleep(2000);
        }
        return true;
    }
    // Ends the run with the signal: its wait status.
    int Stop(int signo) {
        ::kill(program.Pid(), signo);
        return program.WaitForExit(kLimit);
    }
    // Ends the run by SIGTERM while measurements wait: none became a picture, and the run's
    // status and last line say that outputs are missing.
    void StopWhileWaiting(int waiting) {
        EXPECT_TRUE(IsExited(Stop(SIGTERM), 3)) << Err();
        EXPECT_TRUE(Says(Err(), "ended by SIGTERM; 0 pictures written, " + std::to_string(waiting) +
                                    " never written\n"))
            << Err();
        EXPECT_TRUE(Out().empty());
    }
    // Removes the pictures and the run's output, for the next run in the same folder.
    void ClearRun(const std::string& pictures) {
        RunProgram({"rm", "-rf", pictures, dir.File("out.txt"), dir.File("err.txt")},
                   EnvironmentWith({}), kLimit);
    }

    // The unit's ways of writing its file.
    void WriteInPlace(const std::string& bytes) { ASSERT_EQ(WriteBytes(Data(), bytes), 1); }
    void WriteByRename(const std::string& bytes) {
        const std::string temp = dir.File("qelt_data.tmp");
        ASSERT_EQ(WriteBytes(temp, bytes), 1);
        ASSERT_EQ(::rename(temp.c_str(), Data().c_str()), 0);
    }

    TempFolder dir;
    Process program;
};

// The picture's time from its name, 2026-12-20-150312: seconds since the epoch, local time.
std::time_t TimeOfName(const std::string& name) {
    struct tm t = {};
    if (std::sscanf(name.c_str(), "%4d-%2d-%2d-%2d%2d%2d", &t.tm_year, &t.tm_mon, &t.tm_mday,
                    &t.tm_hour, &t.tm_min, &t.tm_sec) != 6)
        return -1;
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

TEST_F(WatchRun, EachNewMeasurementBecomesOnePictureNamedByItsImportTime) {
    struct Format {
        const char* name;
        std::string magic;
    };
    const Format formats[] = {{"png", "\x89PNG"}, {"svg", "<?xml"}, {"pdf", "%PDF"}};
    int variant = 0;
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(Start({"--watch", "--export", Pictures(), "--format", f.name},
                          {"QELT_WATCH_SETTLE_MS=100"}));
        ASSERT_TRUE(Watching()) << Err();
        std::vector<std::pair<std::time_t, std::time_t>> windows;
        for (int i = 0; i < 3; ++i) {
            const std::time_t before = std::time(nullptr);
            if (i % 2)
                WriteByRename(Measurement(++variant));
            else
                WriteInPlace(Measurement(++variant));
            ASSERT_TRUE(OutLines(i + 1)) << Err();
            windows.push_back({before, std::time(nullptr)});
            // No new measurement: the same lines again, and one caught half written. Each is
            // left to settle before the next write.
            WriteByRename(Measurement(variant));
            ::usleep(400 * 1000);
            WriteInPlace(Measurement(variant + 1).substr(0, 3000));
            ::usleep(400 * 1000);
        }
        EXPECT_TRUE(IsExited(Stop(SIGTERM), 0)) << Err();
        const std::vector<std::string> out = Out();
        ASSERT_EQ(out.size(), 3u) << Err();
        // Two measurements taken within one second share it: the second name gets -2.
        const std::regex name(std::string("[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}(-[0-9]+)?\\.") +
                              f.name);
        for (std::size_t i = 0; i < out.size(); ++i) {
            SCOPED_TRACE(out[i]);
            ASSERT_EQ(out[i].rfind(Pictures(), 0), 0u);
            const std::string file = out[i].substr(Pictures().size());
            EXPECT_TRUE(std::regex_match(file, name));
            const std::time_t at = TimeOfName(file);
            EXPECT_GE(at, windows[i].first);
            EXPECT_LE(at, windows[i].second);
            EXPECT_EQ(ReadBytes(out[i]).substr(0, f.magic.size()), f.magic);
        }
        // Only the pictures named on stdout, and no file that a write left behind.
        std::vector<std::string> names;
        for (const std::string& o : out) names.push_back(o.substr(Pictures().size()));
        std::sort(names.begin(), names.end());
        const RunResult ls = RunProgram({"ls", "-A", Pictures()}, EnvironmentWith({}), kLimit);
        EXPECT_EQ(SplitLines(ls.out), names);
        ClearRun(Pictures());
    }
}

TEST_F(WatchRun, APictureNeverReplacesAFile) {
    // Every name of the coming half minute is taken already: the picture gets the next number.
    ASSERT_EQ(::mkdir(Pictures().c_str(), 0755), 0);
    const std::time_t now = std::time(nullptr);
    for (int s = 0; s < 30; ++s) {
        const std::time_t at = now + s;
        struct tm t;
        ::localtime_r(&at, &t);
        char name[64];
        std::strftime(name, sizeof name, "%Y-%m-%d-%H%M%S.png", &t);
        ASSERT_EQ(WriteBytes(Pictures() + name, "theirs"), 1);
    }
    ASSERT_TRUE(Start({"--watch", "--export", Pictures()}, {"QELT_WATCH_SETTLE_MS=50"}));
    ASSERT_TRUE(Watching()) << Err();
    WriteInPlace(Measurement(1));
    ASSERT_TRUE(OutLines(1)) << Err();
    WriteInPlace(Measurement(2));
    ASSERT_TRUE(OutLines(2)) << Err();
    EXPECT_TRUE(IsExited(Stop(SIGTERM), 0)) << Err();
    const std::vector<std::string> out = Out();
    ASSERT_EQ(out.size(), 2u);
    const std::regex numbered("[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}-[23]\\.png");
    for (const std::string& o : out) {
        SCOPED_TRACE(o);
        EXPECT_TRUE(std::regex_match(o.substr(Pictures().size()), numbered));
        EXPECT_EQ(ReadBytes(o).substr(0, 4), "\x89PNG");
        // The file of the name without a number is still the one that was there.
        const std::string plain = o.substr(0, o.rfind('-')) + ".png";
        EXPECT_EQ(ReadBytes(plain), "theirs");
    }
    EXPECT_NE(out[0], out[1]);
}

// With a reference each picture's line carries its measurement's verdict, so that a line of
// units can be filed and sorted unattended.
TEST_F(WatchRun, EachPicturesLineCarriesItsVerdict) {
    ASSERT_EQ(WriteBytes(dir.File("golden.csv"), Measurement(1)), 1);
    std::string otherFreqs = Measurement(1);
    otherFreqs.replace(0, otherFreqs.find(','), "101");
    ASSERT_TRUE(Start({"--watch", "--export", Pictures(), "--reference", dir.File("golden.csv"),
                       "--tolerance", "1"},
                      {"QELT_WATCH_SETTLE_MS=50"}));
    ASSERT_TRUE(Watching()) << Err();
    WriteInPlace(Measurement(1));
    ASSERT_TRUE(OutLines(1)) << Err();
    WriteInPlace(Measurement(2));
    ASSERT_TRUE(OutLines(2)) << Err();
    WriteInPlace(otherFreqs);
    ASSERT_TRUE(OutLines(3)) << Err();
    EXPECT_TRUE(IsExited(Stop(SIGTERM), 0)) << Err();
    const std::vector<std::string> out = Out();
    ASSERT_EQ(out.size(), 3u);
    const char* const verdicts[] = {
        R"(\.png: pass)", R"(\.png: fail, -?[0-9]+\.[0-9] dB at [0-9,]+ Hz)",
        R"(\.png: not compared, the frequencies differ from the reference)"};
    for (std::size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(out[i]);
        EXPECT_TRUE(
            std::regex_match(out[i], std::regex(".*/pics/[0-9-]+" + std::string(verdicts[i]))));
    }
}

TEST_F(WatchRun, EachEndingSignalEndsTheRunOnceTheMeasurementUnderWayIsDone) {
    struct Case {
        int signo;
        const char* name;
    };
    const Case cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    int variant = 0;
    for (const Case& c : cases) {
        for (const char* run : {"--export", "--print"}) {
            SCOPED_TRACE(std::string(c.name) + " " + run);
            std::vector<std::string> args = {"--watch", run};
            if (std::string(run) == "--export")
                args.push_back(Pictures());
            // No printer: the print fails, and waits to be tried again when the run ends.
            const bool print = std::string(run) == "--print";
            ASSERT_TRUE(Start(
                args, {"QELT_WATCH_SETTLE_MS=50", "CUPS_SERVER=" + dir.File("no-cups.sock")}));
            ASSERT_TRUE(Watching()) << Err();
            // One measurement taken, whatever the printer made of it: a line says so.
            WriteInPlace(Measurement(++variant));
            ASSERT_TRUE(PollFor(
                [&] {
                    return Out().size() == 1 ||
                           Err().find("could not be printed") != std::string::npos;
                },
                kLimit))
                << Err();
            const int status = Stop(c.signo);
            EXPECT_TRUE(IsExited(status, print ? 3 : 0)) << status << "\n" << Err();
            EXPECT_NE(Err().find(print ? "ended; 0 measurements printed, 1 never printed"
                                       : "1 picture written\n"),
                      std::string::npos)
                << Err();
            ClearRun(Pictures());
        }
    }
}

TEST_F(WatchRun, WhereTheFolderCannotBeWatchedItIsLookedAtOnceASecond) {
    ASSERT_TRUE(Start({"--watch", "--export", Pictures(), "--format", "svg"},
                      {"QELT_WATCH_POLL=1", "QELT_WATCH_SETTLE_MS=50"}));
    ASSERT_TRUE(Watching()) << Err();
    EXPECT_NE(Err().find("(looked at once a second)"), std::string::npos) << Err();
    EXPECT_NE(Err().find("; Ctrl+C or SIGTERM ends it\n"), std::string::npos) << Err();
    // The missing folder is made at the start, not at the first picture.
    struct stat st;
    EXPECT_TRUE(::stat(Pictures().c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    WriteByRename(Measurement(1));
    ASSERT_TRUE(OutLines(1)) << Err();
    ::unlink(Data().c_str());
    WriteInPlace(Measurement(2));
    ASSERT_TRUE(OutLines(2)) << Err();
    EXPECT_TRUE(IsExited(Stop(SIGTERM), 0)) << Err();
}

TEST_F(WatchRun, WhatCannotBeWatchedIsRefusedAtOnce) {
    ASSERT_EQ(WriteBytes(dir.File("taken.png"), "x"), 1);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"a picture file", {"--watch", "--export", "out.png"}, 1, "writes into a folder"},
        {"an existing file",
         {"--watch", "--export", dir.File("taken.png")},
         1,
         "writes into a folder"},
        {"a PDF of the screen",
         {"--watch", "--export", dir.File("pics/"), "--format", "pdf", "--layout", "screen"},
         1,
         "not a .pdf"},
        {"an empty FILE", {"--watch", "--export", dir.File("pics/"), ""}, 2, "'': no such file"},
        {"an empty FILE to print", {"--watch", "--print", ""}, 2, "'': no such file"},
        {"a folder that cannot be made",
         {"--watch", "--export", dir.File("taken.png/sub/")},
         3,
         "cannot be made"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun r = RunProgram(dir.File("qeltprint"), c.args, {"HOME=" + dir.Path()});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    struct stat st;
    EXPECT_NE(::stat(Pictures().c_str(), &st), 0) << "a refused run made its folder";
}

// Where a picture's name puts it among the others: the second of its import, then its number
// in that second (none is 1).
std::pair<std::time_t, int> PlaceInTime(const std::string& path) {
    const std::string name = path.substr(path.rfind('/') + 1);
    int n = 1;
    std::sscanf(name.c_str(), "%*4d-%*2d-%*2d-%*6d-%d", &n);
    return {TimeOfName(name), n};
}

// How often part stands in text.
int TimesIn(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size())
        ++n;
    return n;
}

// A picture that cannot be written keeps its measurement: it waits, in order with those that
// come after it, and is written once it can be. A run stopped while some wait says how many
// were never written and ends with the status of an output that cannot be written.
TEST_F(WatchRun, APictureThatCannotBeWrittenWaitsAndIsWrittenOnceItCanBe) {
    const std::string out = dir.File("out/");
    const std::string pictures = out + "pics/";
    ASSERT_EQ(::mkdir(out.c_str(), 0755), 0);
    const auto limitFileSize = [this](rlim_t bytes) {
        const struct rlimit limit = {bytes, RLIM_INFINITY};
        return ::prlimit(program.Pid(), RLIMIT_FSIZE, &limit, nullptr) == 0;
    };
    struct Case {
        const char* name;
        std::function<bool()> fault;  // put in once the run watches
        const char* says;             // the reason on stderr, or null when nothing waits
        std::function<bool()> mend;
    };
    const Case cases[] = {
        // The limit leaves room for the run's few lines on stderr, not for a picture.
        {"a file-size limit (a full disk)", [&] { return limitFileSize(8192); },
         "cannot be written: File too large", [&] { return limitFileSize(RLIM_INFINITY); }},
        {"the folder removed", [&] { return ::rmdir(pictures.c_str()) == 0; }, nullptr,
         [] { return true; }},
        {"the folder's folder removed",
         [&] { return ::rmdir(pictures.c_str()) == 0 && ::rmdir(out.c_str()) == 0; },
         "cannot be written: No such file or directory",
         [&] { return ::mkdir(out.c_str(), 0755) == 0; }},
    };
    int variant = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Start({"--watch", "--export", pictures}, {"QELT_WATCH_SETTLE_MS=50"}));
        ASSERT_TRUE(Watching()) << Err();
        ASSERT_TRUE(c.fault());
        WriteInPlace(Measurement(++variant));
        if (c.says) {
            ASSERT_TRUE(PollFor([&] { return Says(Err(), "1 measurement waits"); }, kLimit))
                << Err();
            EXPECT_TRUE(Says(Err(), c.says)) << Err();
            // A second one waits behind the first.
            WriteByRename(Measurement(++variant));
            ASSERT_TRUE(PollFor([&] { return Says(Err(), "2 measurements wait"); }, kLimit))
                << Err();
            EXPECT_TRUE(Out().empty());
            ASSERT_TRUE(c.mend());
        }
        const std::size_t expected = c.says ? 2 : 1;
        ASSERT_TRUE(OutLines(expected)) << Err();
        EXPECT_TRUE(IsExited(Stop(SIGTERM), 0)) << Err();
        const std::vector<std::string> names = Out();
        ASSERT_EQ(names.size(), expected) << Err();
        EXPECT_TRUE(Says(Err(), std::to_string(expected) + " picture")) << Err();
        EXPECT_FALSE(Says(Err(), "never written")) << Err();
        for (const std::string& name : names) {
            EXPECT_EQ(ReadBytes(name).substr(0, 4), "\x89PNG") << name;
        }
        // In the order of their measurements, each a picture of its own.
        if (expected == 2) {
            EXPECT_LT(PlaceInTime(names[0]), PlaceInTime(names[1]));
            EXPECT_NE(ReadBytes(names[0]), ReadBytes(names[1]));
        }
        ClearRun(pictures);
    }

    // Stopped while two wait: they are counted, and the status says that outputs are missing.
    ASSERT_TRUE(Start({"--watch", "--export", pictures}, {"QELT_WATCH_SETTLE_MS=50"}));
    ASSERT_TRUE(Watching()) << Err();
    ASSERT_TRUE(limitFileSize(8192));
    WriteInPlace(Measurement(++variant));
    ASSERT_TRUE(PollFor([&] { return Says(Err(), "1 measurement waits"); }, kLimit)) << Err();
    WriteByRename(Measurement(++variant));
    ASSERT_TRUE(PollFor([&] { return Says(Err(), "2 measurements wait"); }, kLimit)) << Err();
    StopWhileWaiting(2);
}

// A picture that cannot be drawn keeps its measurement as one that cannot be written does: it
// waits, in order, and is drawn again at its next try. The fault is a painter that cannot start
// on its device while a file of the test's exists (tests/preload/painter_fault.cpp).
TEST_F(WatchRun, APictureThatCannotBeDrawnWaitsAndIsDrawnAgainOnceItCan) {
    const std::string fault = dir.File("painter-fault");
    std::vector<std::string> env = {"QELT_WATCH_SETTLE_MS=50",
                                    std::string("LD_PRELOAD=") + QELT_PAINTER_FAULT,
                                    "QELT_PAINTER_FAULT=" + fault};
#ifdef __SANITIZE_ADDRESS__
    // The fault goes before the sanitizer's runtime.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0");
#endif
    struct Format {
        const char* name;
        std::string magic;
    };
    // The PDF is the picture drawn by a painter the program begins itself (an SVG is written
    // without one, a PNG's bands are begun inside Qt).
    const Format formats[] = {{"pdf", "%PDF"}};
    int variant = 0;
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(Start({"--watch", "--export", Pictures(), "--format", f.name}, env));
        ASSERT_TRUE(Watching()) << Err();
        ASSERT_EQ(WriteBytes(fault, ""), 1);
        WriteInPlace(Measurement(++variant));
        ASSERT_TRUE(PollFor([&] { return Says(Err(), "1 measurement waits"); }, kLimit)) << Err();
        EXPECT_TRUE(Says(Err(), std::string(".") + f.name +
                                    ": the picture could not be made; 1 measurement waits, "
                                    "tried again\n"))
            << Err();
        WriteByRename(Measurement(++variant));
        ASSERT_TRUE(PollFor([&] { return Says(Err(), "2 measurements wait"); }, kLimit)) << Err();
        EXPECT_TRUE(Out().empty());
        ASSERT_EQ(::unlink(fault.c_str()), 0);
        ASSERT_TRUE(OutLines(2)) << Err();
        EXPECT_TRUE(IsExited(Stop(SIGTERM), 0)) << Err();
        const std::vector<std::string> names = Out();
        ASSERT_EQ(names.size(), 2u) << Err();
        EXPECT_TRUE(Says(Err(), "ended by SIGTERM; 2 pictures written\n")) << Err();
        for (const std::string& name : names) {
            EXPECT_EQ(ReadBytes(name).substr(0, f.magic.size()), f.magic) << name;
        }
        EXPECT_LT(PlaceInTime(names[0]), PlaceInTime(names[1]));
        EXPECT_NE(ReadBytes(names[0]), ReadBytes(names[1]));
        ClearRun(Pictures());
    }

    // Stopped while one waits to be drawn: it is never written, and the status says so.
    ASSERT_TRUE(Start({"--watch", "--export", Pictures(), "--format", "pdf"}, env));
    ASSERT_TRUE(Watching()) << Err();
    ASSERT_EQ(WriteBytes(fault, ""), 1);
    WriteInPlace(Measurement(++variant));
    ASSERT_TRUE(PollFor([&] { return Says(Err(), "1 measurement waits"); }, kLimit)) << Err();
    StopWhileWaiting(1);
}

// The lines on stdout are a report: a reader that goes away (`| head -1`) is said once on
// stderr, and every later measurement still becomes a picture.
TEST_F(WatchRun, AClosedStdoutDoesNotEndTheRun) {
    const std::string fifo = dir.File("stdout.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Open before the program, so its open for writing finds a reader.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(StartBy("\"$0\" \"$@\" >'" + fifo + "'", {"--watch", "--export", Pictures()},
                        {"QELT_WATCH_SETTLE_MS=50"}, ""));
    ASSERT_TRUE(Watching()) << Err();
    WriteInPlace(Measurement(1));
    std::string first;
    ASSERT_TRUE(PollFor(
        [&] {
            char buffer[512];
            const ssize_t n = ::read(reader, buffer, sizeof buffer);
            if (n > 0)
                first.append(buffer, static_cast<std::size_t>(n));
            return first.find('\n') != std::string::npos;
        },
        kLimit))
        << Err();
    ::close(reader);
    const auto pictures = [this] {
        const RunResult ls = RunProgram({"ls", "-A", Pictures()}, EnvironmentWith({}), kLimit);
        return SplitLines(ls.out).size();
    };
    for (int variant = 2; variant <= 3; ++variant) {
        WriteInPlace(Measurement(variant));
        ASSERT_TRUE(
            PollFor([&] { return pictures() == static_cast<std::size_t>(variant); }, kLimit))
            << Err();
    }
    EXPECT_TRUE(IsExited(Stop(SIGTERM), 0)) << Err();
    EXPECT_EQ(TimesIn(Err(), "standard output cannot be written (Broken pipe)"), 1) << Err();
    EXPECT_TRUE(Says(Err(), "3 pictures written")) << Err();
}

// A file that settles and still holds no measurement is named once, with the reason, and the
// run waits for the next change.
TEST_F(WatchRun, ASettledFileThatDoesNotImportIsNamedOnceAndWaitedOn) {
    ASSERT_TRUE(Start({"--watch", "--export", Pictures()}, {"QELT_WATCH_SETTLE_MS=50"}));
    ASSERT_TRUE(Watching()) << Err();
    WriteInPlace(Measurement(1).substr(0, Measurement(1).find("\r\n") * 120));
    const std::string says = "qelt_data.csv: data line ";
    ASSERT_TRUE(PollFor([&] { return Says(Err(), says); }, kLimit)) << Err();
    EXPECT_TRUE(Says(Err(), " is missing or empty; waiting for a complete measurement\n")) << Err();
    WriteInPlace(Measurement(2));
    ASSERT_TRUE(OutLines(1)) << Err();
    EXPECT_TRUE(IsExited(Stop(SIGTERM), 0)) << Err();
    EXPECT_EQ(TimesIn(Err(), says), 1) << Err();
}

// A watching run started under nohup is not ended by the hang-up it was told to ignore; SIGINT
// and SIGTERM at once end it as either alone does.
TEST_F(WatchRun, NohupKeepsItRunningAndTwoSignalsAtOnceEndItWithStatusZero) {
    ASSERT_TRUE(StartBy("nohup \"$0\" \"$@\"", {"--watch", "--export", Pictures()},
                        {"QELT_WATCH_SETTLE_MS=50"}, dir.File("out.txt")));
    ASSERT_TRUE(Watching()) << Err();
    ::kill(program.Pid(), SIGHUP);
    WriteInPlace(Measurement(1));
    ASSERT_TRUE(OutLines(1)) << Err();
    ASSERT_TRUE(program.Running()) << Err();
    ::kill(program.Pid(), SIGINT);
    EXPECT_TRUE(IsExited(Stop(SIGTERM), 0)) << Err();
    EXPECT_TRUE(Says(Err(), "ended by SIGINT; 1 picture written\n")) << Err();
}

// In a sticky folder that everyone may write, another user's link at the watched name to a private
// file of the user's is not read: the run names the refusal, draws no picture of that file, and
// takes the user's own measurement that comes next. Run as a user who is not root, as such a folder
// is met.
TEST_F(WatchRun, AnotherUsersLinkAtTheWatchedNameIsNotRead) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of other users need root to be made";
    const uid_t alice = 42001, bob = 42002;
    ASSERT_EQ(::unlink(Data().c_str()), 0);
    const std::string shared = dir.File("shared/");
    const std::string watched = shared + "qelt_data.csv";
    const std::string pictures = dir.File("bob/pics/");
    const std::string secret = dir.File("bob/private.csv");
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(::mkdir(dir.File("bob").c_str(), 0700), 0);
    ASSERT_EQ(::chown(dir.File("bob").c_str(), bob, bob), 0);
    ASSERT_EQ(WriteBytes(secret, Measurement(7)), 1);
    ASSERT_EQ(::chown(secret.c_str(), bob, bob), 0);
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    ASSERT_EQ(WriteBytes(dir.File("err.txt"), ""), 1);
    ASSERT_EQ(::chown(dir.File("err.txt").c_str(), bob, bob), 0);
    ASSERT_TRUE(StartBy("\"$0\" \"$@\"", {"--watch", "--export", pictures, watched},
                        {"QELT_WATCH_SETTLE_MS=50"}, dir.File("out.txt"),
                        {"/usr/bin/setpriv", "--reuid=42002", "--regid=42002", "--clear-groups"}));
    ASSERT_TRUE(Watching()) << Err();
    ASSERT_TRUE(Says(Err(), watched)) << Err();

    ASSERT_EQ(::symlink(secret.c_str(), watched.c_str()), 0);
    ASSERT_EQ(::lchown(watched.c_str(), alice, alice), 0);
    ASSERT_TRUE(PollFor([&] { return Says(Err(), "cannot be read: Permission denied"); }, kLimit))
        << Err();
    EXPECT_TRUE(Out().empty()) << "a picture of the private file";
    // The user's own measurement in its place is taken.
    ASSERT_EQ(::unlink(watched.c_str()), 0);
    const std::string temp = shared + ".qelt.tmp";
    ASSERT_EQ(WriteBytes(temp, Measurement(8)), 1);
    ASSERT_EQ(::chown(temp.c_str(), bob, bob), 0);
    ASSERT_EQ(::rename(temp.c_str(), watched.c_str()), 0);
    ASSERT_TRUE(OutLines(1)) << Err();
    EXPECT_TRUE(IsExited(Stop(SIGTERM), 0)) << Err();
    EXPECT_EQ(Out().size(), 1u) << "no picture of the private file";
}

// The unit rewrites its file a thousand times, by rename, in place, and cut off halfway, with
// new measurements and with the last one again. Exactly the complete new ones become pictures.
TEST_F(WatchRun, SoakOfAThousandRewrites) {
    const int settle = 5;
    ASSERT_TRUE(Start({"--watch", "--export", Pictures(), "--layout", "screen", "--format", "svg"},
                      {"QELT_WATCH_SETTLE_MS=" + std::to_string(settle)}));
    ASSERT_TRUE(Watching()) << Err();
    std::size_t pictures = 0;
    int variant = 0;
    unsigned seed = 12345;
    for (int i = 0; i < 1000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const unsigned kind = (seed >> 16) % 6;
        const bool byRename = (seed >> 8) % 2;
        std::string bytes;
        bool isNew = false;
        if (kind < 3) {
            bytes = Measurement(++variant);
            isNew = true;
        } else if (kind < 5) {
            const std::string next = Measurement(variant + 1);
            bytes = next.substr(0, next.size() / 2);
        } else {
            bytes = Measurement(variant);
        }
        if (byRename)
            WriteByRename(bytes);
        else
            WriteInPlace(bytes);
        if (isNew) {
            ++pictures;
            ASSERT_TRUE(OutLines(pictures)) << "rewrite " << i << "\n" << Err();
        } else {
            // Left to settle, so that it is looked at on its own; a slow machine that looks at
            // it together with the next write takes the same pictures.
            ::usleep(4 * settle * 1000);
        }
    }
    EXPECT_TRUE(IsExited(Stop(SIGTERM), 0)) << Err();
    EXPECT_EQ(Out().size(), pictures);
    const RunResult ls = RunProgram({"ls", "-A", Pictures()}, EnvironmentWith({}), kLimit);
    EXPECT_EQ(SplitLines(ls.out).size(), pictures);
}

}  // namespace
