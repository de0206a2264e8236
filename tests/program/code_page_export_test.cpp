// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/code_page_fixtures.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

const char kDate[] = "2026-12-20  15:03";

std::string SavedFile(const std::vector<std::string>& tail) {
    std::string bytes;
    for (int k = 0; k < 251; ++k)
        bytes += std::to_string(1000 + 40 * k) + "," + std::to_string(-20 - k % 30) + "\r\n";
    for (const std::string& t : tail) bytes += t + "\r\n";
    return bytes;
}

// What a command prints, or empty when it cannot be run.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
            out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

// Whether every object of the cross-reference table of a PDF stands where the table says, and
// the table where the file's end says: a viewer would otherwise rebuild it, or fail.
::testing::AssertionResult TableMatches(const std::string& pdf) {
    const std::string::size_type xref = pdf.rfind("\nxref\n");
    const std::string::size_type start = pdf.rfind("startxref\n");
    if (xref == std::string::npos || start == std::string::npos)
        return ::testing::AssertionFailure() << "no cross-reference table";
    if (std::strtoul(pdf.c_str() + start + 10, nullptr, 10) != xref + 1)
        return ::testing::AssertionFailure() << "startxref does not name the table";
    char* p = nullptr;
    const unsigned long first = std::strtoul(pdf.c_str() + xref + 6, &p, 10);
    const unsigned long count = std::strtoul(p, &p, 10);
    const char* entry = std::strchr(p, '\n') + 1;
    for (unsigned long k = 0; k < count; ++k, entry += 20) {
        if (entry[17] != 'n')
            continue;
        const unsigned long offset = std::strtoul(entry, nullptr, 10);
        const std::string object = std::to_string(first + k) + " 0 obj";
        if (pdf.compare(offset, object.size(), object) != 0)
            return ::testing::AssertionFailure()
                   << "object " << first + k << " is not at " << offset;
    }
    return ::testing::AssertionSuccess();
}

// A private copy of the program: its settings file and its QELT output file are the test's.
class CodePageExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        ASSERT_EQ(CopyProgramInto(m_dir.Path()), 1);
    }
    // The picture of FILE (none: the QELT output file of the settings) as out shows it.
    std::string Export(const std::string& out, const std::vector<std::string>& files = {}) {
        std::vector<std::string> args = {"--export", m_dir.File(out)};
        args.insert(args.end(), files.begin(), files.end());
        const ProgramRun run =
            RunProgram(m_dir.File("qeltprint"), args, {"HOME=" + m_dir.File("home"), "TZ=UTC"});
        EXPECT_EQ(run.status, 0) << run.err;
        bool found = false;
        const std::string bytes = ReadBytes(m_dir.File(out), &found);
        EXPECT_TRUE(found) << out;
        return bytes;
    }

    TempFolder m_dir;
};

// A file of the Windows program draws as the same file in UTF-8 does, pixel for pixel; so does
// a file that is neither, as the same file with a replacement mark for each stray byte.
TEST_F(CodePageExportTest, AFileOfTheWindowsProgramDrawsAsItsUtf8Twin) {
    struct Case {
        std::string name;
        std::vector<std::string> file, twin;
    };
    std::vector<Case> cases;
    for (const Cp932Text& t : Cp932Texts())
        cases.push_back(
            {t.name, {kDate, t.bytes, "ASCII", t.bytes}, {kDate, t.text, "ASCII", t.text}});
    // テスト in code page 932 beside UTF-8: neither encoding, the bytes kept and shown as marks.
    cases.push_back(
        {"neither",
         {kDate, HexBytes("83 65 83 58 83 67"), "測定", "ok" + HexBytes("ff fe") + "end"},
         {kDate,
          "\xEF\xBF\xBD"
          "e\xEF\xBF\xBD"
          "X\xEF\xBF\xBDg",
          "測定",
          "ok\xEF\xBF\xBD\xEF\xBF\xBD"
          "end"}});
    const std::string path = m_dir.File("m.csv");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(WriteBytes(path, SavedFile(c.file)), 1);
        const std::string picture = Export("a.png", {path});
        ASSERT_EQ(WriteBytes(path, SavedFile(c.twin)), 1);
        EXPECT_TRUE(picture == Export("b.png", {path})) << "the two pictures differ";
    }
}

// The Windows program's settings file put beside the program: its title draws as the same title
// of a UTF-8 file does, and its Windows paths give way to the defaults, so the QELT output file
// beside the program is found.
TEST_F(CodePageExportTest, TheWindowsProgramsSettingsFileDrawsAsItsUtf8Twin) {
    ASSERT_EQ(WriteBytes(m_dir.File("qelt_data.csv"), SavedFile({})), 1);
    for (const Cp932Text& t : Cp932Texts()) {
        SCOPED_TRACE(t.name);
        ASSERT_EQ(WriteBytes(m_dir.File("qeltprint.ini"), WindowsSettingsFile(t.bytes)), 1);
        const std::string picture = Export("a.png");
        std::string twin = "Qelt Print Data V1.001\r\n255\r\n3\r\n65280\r\n2\r\n16711680\r\n4\r\n";
        twin += "0\r\n0\r\n0\r\n0\r\n" + m_dir.File("qelt_data.csv") + "\r\n" + t.text + "\r\n";
        twin += m_dir.Path() + "\r\n";
        ASSERT_EQ(WriteBytes(m_dir.File("qeltprint.ini"), twin), 1);
        EXPECT_TRUE(picture == Export("b.png")) << "the two pictures differ";
    }
}

// A PDF names what it shows: the print title, the comments, the program and the date of the
// measurement, the same bytes at every export. A book is named after its first page.
TEST_F(CodePageExportTest, APdfSaysWhatItShows) {
    const std::string version = [this] {
        const std::string out = m_dir.File("version.txt");
        RunProgram(m_dir.File("qeltprint"), {"--version"}, {}, out);
        std::string v = ReadBytes(out);
        return v.substr(0, v.find('\n'));
    }();
    ASSERT_EQ(version.rfind("QeltPrint ", 0), 0u) << version;
    const std::vector<Cp932Text> texts = Cp932Texts();
    ASSERT_EQ(WriteBytes(m_dir.File("first.csv"),
                         SavedFile({kDate, texts[0].bytes, texts[1].bytes, texts[2].bytes})),
              1);
    ASSERT_EQ(WriteBytes(m_dir.File("second.csv"), SavedFile({"2001-2-3  4:05", "other"})), 1);
    ASSERT_EQ(WriteBytes(m_dir.File("third.csv"), SavedFile({"dated by hand", "only one"})), 1);
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::string info;
    };
    const std::string head = "Title:           QELT Data Print\n";
    const std::string tail = "Creator:         " + version + "\nProducer:        Qt ";
    const Case cases[] = {
        {"saved file of the Windows program",
         {m_dir.File("first.csv")},
         head + "Subject:         " + texts[0].text + " / " + texts[1].text + " / " +
             texts[2].text + "\n" + tail + "\nCreationDate:    2026-12-20T15:03:00Z\n"},
        {"book",
         {m_dir.File("second.csv"), m_dir.File("first.csv")},
         head + "Subject:         other\n" + tail + "\nCreationDate:    2001-02-03T04:05:00Z\n"},
        // A date line the program did not write is drawn, not taken for a date.
        {"date of another form",
         {m_dir.File("third.csv")},
         head + "Subject:         only one\n" + tail + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = Export("out.pdf", c.files);
        std::string info = Output("TZ=UTC pdfinfo -isodates '" + m_dir.File("out.pdf") +
                                  "' 2>&1 | sed -n '/^Title/,/^Custom/p' | grep -v '^Custom'");
        // Qt's own version follows its name.
        const std::string::size_type qt = info.find("Producer:        Qt ");
        if (qt != std::string::npos)
            info.erase(qt + 20, info.find('\n', qt) - qt - 20);
        EXPECT_EQ(info, c.info);
        EXPECT_TRUE(TableMatches(pdf));
        EXPECT_TRUE(pdf == Export("out.pdf", c.files)) << "a second export differs";
    }
    // The date is a local time of the run's time zone, and says which.
    const ProgramRun tokyo = RunProgram(
        m_dir.File("qeltprint"), {"--export", m_dir.File("tokyo.pdf"), m_dir.File("first.csv")},
        {"TZ=Asia/Tokyo"});
    ASSERT_EQ(tokyo.status, 0) << tokyo.err;
    EXPECT_EQ(
        Output("TZ=UTC pdfinfo -isodates '" + m_dir.File("tokyo.pdf") + "' | grep CreationDate"),
        "CreationDate:    2026-12-20T15:03:00+09\n");
}

}  // namespace
