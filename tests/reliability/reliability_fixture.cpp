// SPDX-License-Identifier: MIT
#include "reliability/reliability_fixture.h"

#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "text/text.h"

namespace {

// Supplies the reliability tests with measurement texts, a private home folder and clock, drawings
// on recording devices, and child processes with other rights. The texts and the expected numbers
// come from one formula, Quarters, so a loaded document can be compared value by value. SetUp must
// run before a test makes a document, and TearDown withdraws what it set. The fork helpers pass
// the body's result back as an exit code through StatusOf.
const char* const kQuarter[] = {"00", "25", "50", "75"};

int Quarters(int i, int variant) {
    return (i * 11 + variant * 29) % 240;
}

}  // namespace

ChildGuard::~ChildGuard() {
    KillAndReap();
}

int ChildGuard::KillAndReap() {
    // A pid of 0 or below would make kill signal a whole process group or more. Clearing m_pid
    // after the wait makes a later call, the destructor's included, do nothing.
    if (m_pid <= 0)
        return -1;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    const int reaped = ::waitpid(m_pid, &status, 0);
    m_pid = 0;
    return reaped > 0 ? status : -1;
}

int ChildGuard::Reap() {
    if (m_pid <= 0)
        return -1;
    int status = 0;
    const int reaped = ::waitpid(m_pid, &status, 0);
    m_pid = 0;
    return reaped > 0 ? status : -1;
}

double MeasuredFreq(int i, int variant) {
    return 100.0 * (i + 1) + 7.0 * variant;
}

double MeasuredLevel(int i, int variant) {
    return -Quarters(i, variant) / 4.0 - 0.25 * (variant + 1);
}

std::string MeasurementText(int variant, const char* lineEnd) {
    std::string text;
    for (int i = 0; i < CQeltPrintDoc::kPointCount; ++i) {
        // Counted in quarters, q equals minus four times MeasuredLevel. For i = 1, variant 1:
        // Quarters gives 40, q is 42, and the line reads "207,-10.50".
        const int q = Quarters(i, variant) + variant + 1;
        text += FormatDecimal(100 * (i + 1) + 7 * variant) + ",-" + FormatDecimal(q / 4) + "." +
                kQuarter[q % 4] + lineEnd;
    }
    return text;
}

std::string SavedDataText(int variant) {
    return MeasurementText(variant) + "2003-7-" + FormatDecimal(variant + 1) +
           "  10:00\r\nfirst note " + FormatDecimal(variant) + "\r\nsecond note\r\nthird note\r\n";
}

void ReliabilityTest::SetUp() {
    ASSERT_FALSE(m_dir.Path().empty());
    // The settings stay beside the program where a test puts their file; elsewhere they are the
    // user's own, in a home folder of the test's, apart from the program's.
    ASSERT_FALSE(m_homeDir.Path().empty());
    m_home = std::make_unique<ScopedEnv>("HOME", m_homeDir.Path().c_str());
    m_configHome = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", nullptr);
    SetProcessCommandLine("\"" + m_dir.File("qeltprint") + "\"");
    SetClock(&m_clock);
    ClearFileFaults();
}

void ReliabilityTest::TearDown() {
    ClearFileFaults();
    // The clock is a member of the fixture, so the pointer to it is withdrawn before the fixture
    // is destroyed.
    SetClock(nullptr);
    SetProcessCommandLine(std::string());
    m_configHome.reset();
    m_home.reset();
}

namespace {

bool Balanced(const RecordingDC& dc) {
    return dc.SelectedPen() == RecordingDC::kStockPen &&
           dc.SelectedFont() == RecordingDC::kStockFont && dc.LiveObjects() == 0;
}

}  // namespace

DrawnPicture DrawDocument(CQeltPrintDoc& doc) {
    CQeltPrintView view;
    view.SetDocument(&doc);
    view.OnInitialUpdate();
    RecordingDC screen, printer;
    view.OnDraw(&screen);
    CPrintInfo info;
    view.OnBeginPrinting(&printer, &info);
    view.OnDraw(&printer);
    view.OnEndPrinting(&printer, &info);

    DrawnPicture picture;
    picture.screenLines = static_cast<int>(screen.CallsOf(RecordingDC::kLineTo).size());
    picture.printLines = static_cast<int>(printer.CallsOf(RecordingDC::kLineTo).size());
    picture.screenBalanced = Balanced(screen);
    picture.printBalanced = Balanced(printer);
    for (const RecordingDC::Call& c : screen.CallsOf(RecordingDC::kCreatePen)) {
        picture.screenPenWidths.push_back(c.width);
        picture.screenPenColors.push_back(c.color);
    }
    return picture;
}

namespace {

int StatusOf(pid_t child) {
    int status = 0;
    // A failed fork is caught first, since waitpid(-1) would wait for any child. A child ended by
    // a signal also gives -1, which no exit code (0 to 255) can equal.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace

int InOwnMountNamespace(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int flags = ::geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
        // Making the mounts private keeps the body's mounts from spreading back to the parent's
        // namespace.
        if (::unshare(flags) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
            ::_exit(77);
        ::_exit(body());
    }
    return StatusOf(child);
}

int AsOtherUser(uid_t uid, const std::vector<gid_t>& groups, const std::function<int()>& body) {
    if (::geteuid() != 0)
        return 77;
    const pid_t child = ::fork();
    if (child == 0) {
        // The user id goes last, because without root the groups could no longer be changed. An
        // empty list or a failed step exits with 78.
        if (groups.empty() || ::setgroups(groups.size(), groups.data()) != 0 ||
            ::setresgid(groups[0], groups[0], groups[0]) != 0 || ::setresuid(uid, uid, uid) != 0)
            ::_exit(78);
        ::_exit(body());
    }
    return StatusOf(child);
}
