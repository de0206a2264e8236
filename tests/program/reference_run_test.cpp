// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

// A private copy of the program, a reference and measurements made in the test: a sweep from
// 1000 Hz in steps of 40 Hz at -20 dB, with some points changed.
class ReferenceRunTest : public ::testing::Test {
protected:
    // The order matters: the folder has to exist before the program is copied into it, and
    // golden.csv, flat at -20 dB, is the reference the tests compare with. A failed assertion here
    // keeps the test body from running.
    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        ASSERT_EQ(CopyProgramInto(m_dir.Path()), 1);
        Write("golden.csv", {});
    }

    // The point counts from 0, so point 140 lies at 1000 + 40 * 140 = 6600 Hz and is number 141 on
    // the page. The level is text and goes into the file exactly as given.
    struct Change {
        int point;
        std::string level;
    };
    // Writes 251 lines, from 1000 to 11000 Hz at the default step, and returns the full path,
    // which the verdict lines repeat. Points must lie in 0 to 250, since the index is not checked;
    // of two changes to one point the later wins.
    std::string Write(const std::string& name, const std::vector<Change>& changes,
                      int freqStep = 40) {
        std::vector<std::string> levels(251, "-20");
        for (const Change& c : changes) levels[c.point] = c.level;
        std::string bytes;
        for (int k = 0; k < 251; ++k)
            bytes += std::to_string(1000 + freqStep * k) + "," + levels[k] + "\r\n";
        // An EXPECT, because gtest's fatal assertions cannot be used in a function that returns a
        // value.
        EXPECT_EQ(WriteBytes(m_dir.File(name), bytes), 1);
        return m_dir.File(name);
    }

    ProgramRun Run(const std::vector<std::string>& args) {
        // Every run sends its stdout to the same file, so Out() has to be read before the next
        // Run. The exit status is left to the caller to judge.
        const ProgramRun run = RunProgram(m_dir.File("qeltprint"), args, {}, m_dir.File("stdout"));
        EXPECT_NE(run.status, -1);
        return run;
    }
    std::string Out() const { return ReadBytes(m_dir.File("stdout")); }

    TempFolder m_dir;
};

// Each measurement's verdict on a line of its own, in the order given; the status says whether
// all passed.
TEST_F(ReferenceRunTest, ExportNamesEachVerdict) {
    // Under the tolerance "2,4" a level of -20 dB may lie between -18 and -24. These two points
    // stay within that, those of touching.csv sit exactly on the limits and still pass, and -24.2
    // is 4.2 dB too low.
    const std::string inside = Write("inside.csv", {{10, "-18.5"}, {20, "-23.5"}});
    const std::string touching = Write("touching.csv", {{30, "-18"}, {40, "-24"}});
    const std::string outside = Write("outside.csv", {{140, "-24.2"}});
    const std::string other = Write("other.csv", {}, 50);
    // One file that fails, or that cannot be compared, is enough for status 5. The step of 50 Hz
    // puts the second point of other.csv at 1050 Hz instead of 1040, so no level is judged.
    const struct {
        const char* name;
        std::vector<std::string> files;
        int status;
        std::string out;
    } cases[] = {
        {"inside_and_touching", {inside, touching}, 0, inside + ": pass\n" + touching + ": pass\n"},
        {"one_outside",
         {inside, outside},
         5,
         inside + ": pass\n" + outside + ": fail, -4.2 dB at 6,600 Hz\n"},
        {"other_frequencies",
         {other},
         5,
         other + ": not compared, the frequencies differ from the reference\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--export",    m_dir.File("pages/"),
                                         "--reference", m_dir.File("golden.csv"),
                                         "--tolerance", "2,4"};
        args.insert(args.end(), c.files.begin(), c.files.end());
        const ProgramRun r = Run(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(Out(), c.out);
    }
    // One PDF of pages: the same lines.
    const ProgramRun r = Run({"--export", m_dir.File("book.pdf"), "--reference",
                              m_dir.File("golden.csv"), outside, inside});
    // No tolerance was given, so 3 dB applies both ways. That is why inside.csv now fails: -23.5
    // at point 20 (1800 Hz) is 3.5 dB low, while -18.5 is only 1.5 dB high.
    EXPECT_EQ(r.status, 5) << r.err;
    EXPECT_EQ(Out(),
              outside + ": fail, -4.2 dB at 6,600 Hz\n" + inside + ": fail, -3.5 dB at 1,800 Hz\n");
}

TEST_F(ReferenceRunTest, TheReferenceAndTheVerdictAreOnThePage) {
    const std::string outside = Write("outside.csv", {{140, "-24.2"}});
    ASSERT_EQ(Run({"--export", m_dir.File("plain.svg"), outside}).status, 0);
    const ProgramRun r =
        Run({"--export", m_dir.File("ref.svg"), "--reference", m_dir.File("golden.csv"), outside});
    ASSERT_EQ(r.status, 5) << r.err;
    const std::string plain = ReadBytes(m_dir.File("plain.svg"));
    const std::string svg = ReadBytes(m_dir.File("ref.svg"));
    // The word is missing without a reference, so finding it in ref.svg below shows that the
    // reference put it there.
    EXPECT_EQ(plain.find("基準"), std::string::npos);
    // The picture's writer may set a text in pieces, one a script.
    for (const char* text :
         {"基準", "golden.csv", "許容", "+3.0", "判定", "不合格", "No.", "141", "6,600", "-4.2"})
        EXPECT_NE(svg.find(text), std::string::npos) << text;
    EXPECT_GT(svg.size(), plain.size());
    // The page and the screen picture of the other formats come from the same drawing.
    for (const std::string out : {"page.png", "page.pdf"})
        for (const char* layout : {"print", "screen"}) {
            // Leaves three combinations: PNG in both layouts and PDF in print only. The layout
            // order matters, because both PNG runs write page.png and the check after the loops
            // needs the screen picture, which is written last.
            if (out == "page.pdf" && std::string(layout) == "screen")
                continue;
            SCOPED_TRACE(out + " " + layout);
            ASSERT_EQ(
                Run({"--export", m_dir.File("plain-" + out), "--layout", layout, outside}).status,
                0);
            // Status 5 reports the verdict, not a failed export: the picture is still written and
            // is read just below.
            ASSERT_EQ(Run({"--export", m_dir.File(out), "--layout", layout, "--reference",
                           m_dir.File("golden.csv"), outside})
                          .status,
                      5);
            EXPECT_NE(ReadBytes(m_dir.File(out)), ReadBytes(m_dir.File("plain-" + out)));
        }
    // The screen picture's canvas holds the new texts whole: nothing reaches its last rows.
    const QImage screen = QImage(QString::fromStdString(m_dir.File("page.png")))
                              .convertToFormat(QImage::Format_RGB32);
    // An image that could not be loaded has height 0 and stops here, before the loops that look at
    // rows 494 to 499.
    ASSERT_EQ(screen.height(), 500);
    int inked = 0;
    for (int y = screen.height() - 6; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) inked += screen.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_EQ(inked, 0);
}

TEST_F(ReferenceRunTest, FailuresGoBeforeTheVerdictAndThePictureKeepsStdout) {
    const std::string outside = Write("outside.csv", {{140, "-24.2"}});
    std::string shortFile;
    for (int k = 0; k < 125; ++k) shortFile += std::to_string(1000 + 40 * k) + ",-20\r\n";
    ASSERT_EQ(WriteBytes(m_dir.File("short.csv"), shortFile), 1);
    const std::string golden = m_dir.File("golden.csv");
    // A status that reports a failure takes precedence over the verdict's 5: a missing file gives
    // 2 and a failed print gives 3, although outside.csv is beyond the tolerance in both and its
    // verdict is still printed.
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string err;  // a line that stderr holds
        std::string out;
    } cases[] = {
        {"reference_that_does_not_import",
         {"--export", m_dir.File("a.png"), "--reference", m_dir.File("short.csv"), outside},
         2,
         "qeltprint: the reference " + m_dir.File("short.csv") +
             ": data line 126 is missing or "
             "empty\n",
         ""},
        {"missing_reference",
         {"--print", "--reference", m_dir.File("none.csv"), outside},
         2,
         "qeltprint: the reference " + m_dir.File("none.csv") + ": no such file\n",
         ""},
        {"bad_tolerance",
         {"--export", m_dir.File("a.png"), "--reference", golden, "--tolerance", "2;4", outside},
         1,
         "--tolerance takes DB or UPPER,LOWER in dB (3, 1.5, 2,4), not '2;4'\n",
         ""},
        {"tolerance_alone",
         {"--export", m_dir.File("a.png"), "--tolerance", "2", outside},
         1,
         "qeltprint: --tolerance goes with --reference\n",
         ""},
        {"a_file_missing_too",
         {"--export", m_dir.File("pics/"), "--reference", golden, outside, m_dir.File("no.csv")},
         2,
         "no.csv: no such file",
         outside + ": fail, -4.2 dB at 6,600 Hz\n"},
        // No printer answers a test: the print fails, after its verdict.
        {"print",
         {"--print", "--reference", golden, outside},
         3,
         "",
         outside + ": fail, -4.2 dB at 6,600 Hz\n"},
        {"picture_to_stdout",
         {"--export", "-", "--format", "svg", "--reference", golden, outside},
         5,
         outside + ": fail, -4.2 dB at 6,600 Hz\n",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        // The text may stand anywhere in stderr, so other messages beside it do not matter.
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        // Here stdout carries the picture and the verdict moves to stderr. Searching backwards
        // from position 0 can match only at the very start, so a verdict line written ahead of the
        // SVG would fail; the message shows just the first 80 bytes.
        if (std::string(c.name) == "picture_to_stdout")
            EXPECT_EQ(Out().rfind("<?xml", 0), 0u) << Out().substr(0, 80);
        else
            EXPECT_EQ(Out(), c.out);
    }
}

}  // namespace
