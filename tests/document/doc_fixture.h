// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/display_record.h"
#include "document/qelt_print_doc.h"
#include "os/clock.h"
#include "os/cmdline.h"
#include "os/file.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "text/text.h"

// Documents made here take their program folder and settings file from a fresh temporary folder
// and their "now" from a fixed clock: 9:05 on 5 July 2003. The settings file is there, empty, as
// in a copy of the program that keeps its settings with it; the home folder is one inside the
// temporary folder, so a settings file that goes to the user's configuration folder shows in
// the folder's names rather than in the home of whoever runs the tests.
class DocTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        m_home = std::make_unique<ScopedEnv>("HOME", m_dir.File("home/").c_str());
        m_configHome = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", nullptr);
        ASSERT_EQ(WriteBytes(IniPath(), ""), 1);
        SetProcessCommandLine("\"" + ProgramPath() + "\"");
        SetClock(&m_clock);
        ClearFileFaults();
    }
    void TearDown() override {
        ClearFileFaults();
        SetClock(nullptr);
        // No quoted program path: a document made later reads and writes no settings file.
        SetProcessCommandLine(std::string());
        m_configHome.reset();
        m_home.reset();
    }

    std::string ProgramPath() const { return m_dir.File("qeltprint"); }
    std::string IniPath() const { return m_dir.File("qeltprint.ini"); }
    // The names in the folder other than the settings file that documents leave behind.
    std::vector<std::string> DataNames() const {
        std::vector<std::string> names = m_dir.Names();
        names.erase(std::remove(names.begin(), names.end(), "qeltprint.ini"), names.end());
        return names;
    }

    TempFolder m_dir;
    std::unique_ptr<ScopedEnv> m_home, m_configHome;
    FixedClock m_clock{LocalTime{2003, 7, 5, 9, 5, 0}};
    const std::string m_now = "2003-7-5  9:05";
};

// Line i of a generated measurement: a linear sweep with levels in quarter dB, exact in binary.
inline std::string DataLine(int i, int variant = 0) {
    const int quarters = (i * 7 + variant * 13) % 160;
    const char* frac[] = {"00", "25", "50", "75"};
    return FormatDecimal(100 * (i + 1) + variant) + ",-" + FormatDecimal(quarters / 4) + "." +
           frac[quarters % 4];
}
inline double DataFreq(int i, int variant = 0) {
    return 100.0 * (i + 1) + variant;
}
inline double DataLevel(int i, int variant = 0) {
    return -((i * 7 + variant * 13) % 160) / 4.0;
}

// The bytes of a file whose lines each end with CR LF.
inline std::string CrLfLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    return bytes;
}

inline std::vector<std::string> DataLines(int count, int variant = 0) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back(DataLine(i, variant));
    return lines;
}

inline void ExpectSameRecord(const DisplayRecord& a, const DisplayRecord& b) {
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(a.colors[i], b.colors[i]) << "colour " << i;
        EXPECT_EQ(a.widths[i], b.widths[i]) << "width " << i;
    }
    EXPECT_EQ(a.dataPath, b.dataPath);
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.workDir, b.workDir);
    EXPECT_EQ(a.fileName, b.fileName);
    EXPECT_EQ(a.comment1, b.comment1);
    EXPECT_EQ(a.comment2, b.comment2);
    EXPECT_EQ(a.comment3, b.comment3);
    EXPECT_EQ(a.hasFileName, b.hasFileName);
}

// A record with a distinct value in every member.
inline DisplayRecord DistinctRecord() {
    DisplayRecord r;
    for (int i = 0; i < 5; ++i) {
        r.colors[i] = 0x00102030u + static_cast<COLORREF>(i);
        r.widths[i] = 10 + i;
    }
    r.dataPath = "/srv/qelt/out.csv";
    r.title = "周波数特性";
    r.workDir = "/home/op/";
    r.fileName = "/home/op/saved.csv";
    r.comment1 = "first";
    r.comment2 = "second";
    r.comment3 = "third";
    r.hasFileName = 1;
    return r;
}
