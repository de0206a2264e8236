// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/qelt_print_doc.h"
#include "draw/recording_dc.h"
#include "os/clock.h"
#include "os/cmdline.h"
#include "os/file.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "view/qelt_print_view.h"

// A child process that is killed and reaped when the guard goes, so that a failed assertion
// never leaves it running.
class ChildGuard {
public:
    explicit ChildGuard(int pid) : m_pid(pid) {}
    ChildGuard(const ChildGuard&) = delete;
    ChildGuard& operator=(const ChildGuard&) = delete;
    ~ChildGuard();
    // Kills the child now and returns its wait status, or -1.
    int KillAndReap();
    // Waits for the child to end by itself and returns its wait status, or -1.
    int Reap();

private:
    int m_pid;
};

// A measurement file of 251 lines: variant v gives every line its own values, so that two
// variants differ in each line. Frequencies and levels are exact in binary.
std::string MeasurementText(int variant, const char* lineEnd = "\r\n");
double MeasuredFreq(int i, int variant);
double MeasuredLevel(int i, int variant);

// The same measurement as a saved data file: the 251 lines, a date line and three comments.
std::string SavedDataText(int variant);

// Documents made in a test keep their settings in a fresh folder and read the clock as
// 9:05 on 5 July 2003; no fault is armed at the start or left armed at the end.
class ReliabilityTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string File(const std::string& name) const { return m_dir.File(name); }
    std::string IniPath() const { return m_dir.File("qeltprint.ini"); }
    std::vector<std::string> Names() const { return m_dir.Names(); }

    TempFolder m_dir;
    FixedClock m_clock{LocalTime{2003, 7, 5, 9, 5, 0}};
    TempFolder m_homeDir;
    std::unique_ptr<ScopedEnv> m_home, m_configHome;
};

// What a drawing of the view showed, in both layouts.
struct DrawnPicture {
    int screenLines = 0;
    int printLines = 0;
    bool screenBalanced = false;  // previous pen and font back, every object released
    bool printBalanced = false;
    std::vector<int> screenPenWidths;
    std::vector<COLORREF> screenPenColors;
};

// Takes the document's record and scale as the initial update does, then draws the screen
// layout and the printing layout on recording devices.
DrawnPicture DrawDocument(CQeltPrintDoc& doc);

// Line segments of a drawing with data (18 grid lines, 250 trace segments, 4 frame sides) and
// of the no-data notice (the frame alone).
constexpr int kLinesWithData = 9 + 9 + 250 + 4;
constexpr int kLinesWithoutData = 4;

// Runs body in a child with a mount namespace of its own, where it may mount over a folder.
// The child's exit status is the body's result; 77 when no namespace can be had here.
int InOwnMountNamespace(const std::function<int()>& body);

// Runs body in a child that has given up root for the user uid with the groups given (the
// first is its group); its exit status is the body's result, 77 when the test runs without root.
int AsOtherUser(uid_t uid, const std::vector<gid_t>& groups, const std::function<int()>& body);

// Users and groups that no file of the machine belongs to, for files of "other users".
constexpr uid_t kAlice = 42001, kBob = 42002;
constexpr gid_t kStaff = 42100, kOthers = 42101;

// Who owns a link that Bob (not root) meets in a sticky, world-writable folder of root's, and
// whether it is followed for him: his own and the folder owner's are, another user's is not.
// A read and a save follow the same rule, so both are tested against these rows.
struct LinkOwnerRow {
    const char* name;
    uid_t linkOwner;
    bool followed;
};
constexpr LinkOwnerRow kLinkOwnersForBob[] = {{"Bob's own link", kBob, true},
                                              {"the folder owner's link", 0, true},
                                              {"Alice's link", kAlice, false}};
