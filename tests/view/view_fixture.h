// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/qelt_print_doc.h"
#include "draw/recording_dc.h"
#include "os/clock.h"
#include "os/cmdline.h"
#include "support/temp_folder.h"
#include "view/qelt_print_view.h"

// A view whose printing flag can take any value, as a caller of the framework's print sequence
// might leave it.
class TestView : public CQeltPrintView {
public:
    void SetPrinting(int printing) { m_printing = printing; }
};

// A document and a view in a private program folder (settings file included), with "now" fixed
// at 9:05 on 5 July 2003. Measurements come from small files imported as the program would.
class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        // The settings stay beside the program, in the test's own folder, when their file is
        // there.
        ASSERT_EQ(WriteBytes(m_dir.File("qeltprint.ini"), ""), 1);
        SetProcessCommandLine("\"" + m_dir.File("qeltprint") + "\"");
        SetClock(&m_clock);
        m_doc.reset(new CQeltPrintDoc);
        m_view.SetDocument(m_doc.get());
    }
    void TearDown() override {
        m_doc.reset();
        SetClock(nullptr);
        SetProcessCommandLine(std::string());
    }

    // Writes 251 data lines (frequency k, level k) and any tail lines, imports the file and runs
    // the view's initial update; returns the import's result.
    int Load(const std::vector<std::string>& freqs, const std::vector<std::string>& levels,
             const std::vector<std::string>& tail = {});
    // A sweep from 1000 Hz in steps of 40 Hz, levels given by k.
    int LoadSweep(double (*level)(int k), const std::vector<std::string>& tail = {});
    // A sweep of 100 Hz steps from 100 Hz, each level written as the text given by k.
    int LoadHundredHzSteps(const char* (*levelText)(int k));
    // Every level the same text, frequencies from the sweep.
    int LoadFlat(const std::string& level) {
        return Load(std::vector<std::string>(251, "1000"), std::vector<std::string>(251, level));
    }

    std::vector<RecordingDC::Call> Draw(int dpi = 96) {
        RecordingDC dc(dpi);
        m_view.OnDraw(&dc);
        EXPECT_EQ(dc.LiveObjects(), 0) << "every pen and font is released";
        EXPECT_EQ(dc.SelectedPen(), RecordingDC::kStockPen);
        EXPECT_EQ(dc.SelectedFont(), RecordingDC::kStockFont);
        m_lastPens = {};
        for (const RecordingDC::Call& c : dc.CallsOf(RecordingDC::kCreatePen))
            m_lastPens.push_back(dc.PenWidth(c.object));
        return dc.Calls();
    }

    std::string DataPath() const { return m_dir.File("m.csv"); }

    TempFolder m_dir;
    FixedClock m_clock{LocalTime{2003, 7, 5, 9, 5, 0}};
    std::unique_ptr<CQeltPrintDoc> m_doc;
    TestView m_view;
    std::vector<int> m_lastPens;  // widths of the pens the last drawing made, in order
};

std::vector<RecordingDC::Call> OfKind(const std::vector<RecordingDC::Call>& calls,
                                      RecordingDC::Kind kind);
