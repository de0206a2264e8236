// SPDX-License-Identifier: MIT
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QString>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/sanitizers.h"
#include "support/temp_folder.h"

namespace {

struct Outcome {
    int status = -1;
    std::string err;
};

// A private copy of the built program, so its settings file and its default QELT output file
// belong to the test alone.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.Path().empty());
        ASSERT_EQ(CopyProgramInto(m_dir.Path()), 1);
    }

    std::string Program() const { return m_dir.File("qeltprint"); }
    std::string Ini() const { return m_dir.File("qeltprint.ini"); }

    // Runs the program without a display: no platform, no X or Wayland display in its
    // environment, so it has to choose the offscreen platform itself.
    Outcome Run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        const ProgramRun run = RunProgram(Program(), args, env);
        EXPECT_NE(run.status, -1) << "the program could not be started";
        return Outcome{run.status, run.err};
    }

    // 251 lines of a sweep; tail lines (date, comments) make it a saved data file.
    void WriteData(const std::string& path, int lines = 251,
                   const std::vector<std::string>& tail = {}) {
        std::string bytes;
        for (int k = 0; k < lines; ++k)
            bytes += std::to_string(1000 + 40 * k) + "," + std::to_string(-20 - k % 30) + "\r\n";
        for (const std::string& t : tail) bytes += t + "\r\n";
        ASSERT_EQ(WriteBytes(path, bytes), 1);
    }

    bool Exists(const std::string& path) const {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0;
    }

    TempFolder m_dir;
};

// A real XML parser's verdict on a whole document.
::testing::AssertionResult WellFormedXml(const std::string& bytes) {
    QXmlStreamReader reader(QByteArray::fromStdString(bytes));
    while (!reader.atEnd()) reader.readNext();
    if (reader.hasError())
        return ::testing::AssertionFailure()
               << reader.errorString().toStdString() << " at line " << reader.lineNumber();
    return ::testing::AssertionSuccess();
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::string::size_type at = text.find(what); at != std::string::npos;
         at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(ExportTest, PdfIsOneA4Page) {
    WriteData(m_dir.File("m.csv"));
    const Outcome r = Run({"--export", m_dir.File("out.pdf"), m_dir.File("m.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string pdf = ReadBytes(m_dir.File("out.pdf"));
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_EQ(Count(pdf, "/Type /Page") - Count(pdf, "/Type /Pages"), 1);
    // A4 is 595.28 x 841.89 points.
    const std::string::size_type box = pdf.find("/MediaBox");
    ASSERT_NE(box, std::string::npos);
    double x0 = -1, y0 = -1, x1 = 0, y1 = 0;
    ASSERT_EQ(std::sscanf(pdf.c_str() + box, "/MediaBox [%lf %lf %lf %lf]", &x0, &y0, &x1, &y1), 4);
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(y0, 0);
    EXPECT_NEAR(x1, 595.28, 0.5);
    EXPECT_NEAR(y1, 841.89, 0.5);
}

TEST_F(ExportTest, PngIsThePageAt300Dpi) {
    WriteData(m_dir.File("m.csv"));
    const Outcome r = Run({"--export", m_dir.File("out.png"), m_dir.File("m.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(m_dir.File("out.png"))));
    EXPECT_EQ(image.width(), 2480);
    EXPECT_EQ(image.height(), 3508);
    EXPECT_NEAR(image.dotsPerMeterX(), 11811, 1);
    EXPECT_NEAR(image.dotsPerMeterY(), 11811, 1);
    // The default frame, 2 units wide, tripled on the page, along the bottom of the grid.
    EXPECT_EQ(image.pixel(1200, 2400), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1200, 2397), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1200, 2404), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));
}

TEST_F(ExportTest, ScreenLayoutIsTheWindowPicture) {
    WriteData(m_dir.File("m.csv"));
    const Outcome r =
        Run({"--export", m_dir.File("out.png"), "--layout", "screen", m_dir.File("m.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(m_dir.File("out.png"))));
    EXPECT_EQ(image.size(), QSize(430, 500));
    EXPECT_EQ(image.pixel(200, 370), qRgb(0, 0, 0)) << "the frame's bottom";
    EXPECT_EQ(image.pixel(140, 300), qRgb(0, 0, 0)) << "a grid column";
    EXPECT_EQ(image.pixel(425, 495), qRgb(255, 255, 255));

    const Outcome svg =
        Run({"--export", m_dir.File("out.svg"), "--layout", "screen", m_dir.File("m.csv")});
    ASSERT_EQ(svg.status, 0) << svg.err;
    const std::string bytes = ReadBytes(m_dir.File("out.svg"));
    EXPECT_NE(bytes.find("viewBox=\"0 0 430 500\""), std::string::npos);
    EXPECT_TRUE(WellFormedXml(bytes));
}

TEST_F(ExportTest, SvgCarriesTheSettingsAndTheFilesTexts) {
    // A settings file with its own title; the export must leave it byte for byte.
    std::string ini = "Qelt Print Data V1.001\r\n";
    for (int i = 0; i < 5; ++i) ini += "0\r\n1\r\n";
    ini += m_dir.File("qelt_data.csv") + "\r\nTitle From Settings\r\n" + m_dir.Path() + "\r\n";
    ASSERT_EQ(WriteBytes(Ini(), ini), 1);
    WriteData(m_dir.File("saved.csv"), 251,
              {"1999-12-31  23:59", "Comment One", "Second", "third"});
    const Outcome r = Run({"--export", m_dir.File("out.svg"), m_dir.File("saved.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string svg = ReadBytes(m_dir.File("out.svg"));
    EXPECT_TRUE(WellFormedXml(svg));
    EXPECT_NE(svg.find("viewBox=\"0 0 2480 3508\""), std::string::npos);
    for (const char* text : {"Title From Settings", "1999-12-31  23:59", "Comment One", "third",
                             "10db/div", "Hz/div", "saved.csv"})
        EXPECT_NE(svg.find(text), std::string::npos) << text;
    EXPECT_EQ(ReadBytes(Ini()), ini);
}

// The file names what it shows (the print title, the comments), names the faces the program
// itself draws the labels in behind the one asked for, so that a viewer on a system without that
// face draws the texts as the PNG has them, and is the same file from the same input.
TEST_F(ExportTest, SvgSaysWhatItShowsAndIsReproducible) {
    std::string ini = "Qelt Print Data V1.001\r\n";
    for (int i = 0; i < 5; ++i) ini += "0\r\n1\r\n";
    ini += m_dir.File("qelt_data.csv") + "\r\nPrint & Title\r\n" + m_dir.Path() + "\r\n";
    ASSERT_EQ(WriteBytes(Ini(), ini), 1);
    WriteData(m_dir.File("saved.csv"), 251, {"1999-12-31  23:59", "注釈一", "<second>", "third"});
    for (const char* layout : {"print", "screen"}) {
        SCOPED_TRACE(layout);
        const Outcome r =
            Run({"--export", m_dir.File("a.svg"), "--layout", layout, m_dir.File("saved.csv")});
        ASSERT_EQ(r.status, 0) << r.err;
        const Outcome again =
            Run({"--export", m_dir.File("b.svg"), "--layout", layout, m_dir.File("saved.csv")});
        ASSERT_EQ(again.status, 0) << again.err;
        const std::string svg = ReadBytes(m_dir.File("a.svg"));
        EXPECT_TRUE(WellFormedXml(svg));
        EXPECT_EQ(ReadBytes(m_dir.File("b.svg")), svg);
        EXPECT_NE(svg.find("<title>Print &amp; Title</title>"), std::string::npos);
        EXPECT_NE(svg.find("<desc>注釈一\n&lt;second&gt;\nthird</desc>"), std::string::npos);
        const std::string faces =
            "font-family=\"'ＭＳ\u3000Ｐゴシック', IPAPGothic, 'Noto Sans CJK JP', sans-serif\"";
        EXPECT_GT(Count(svg, "<text "), 10);
        EXPECT_EQ(Count(svg, faces), Count(svg, "<text "));
    }
}

TEST_F(ExportTest, WithoutFileTheConfiguredDataAreNewData) {
    WriteData(m_dir.File("qelt_data.csv"));
    const Outcome r = Run({"--export", m_dir.File("out.svg")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string svg = ReadBytes(m_dir.File("out.svg"));
    EXPECT_TRUE(WellFormedXml(svg));
    EXPECT_NE(svg.find("New Data"), std::string::npos);
    EXPECT_NE(svg.find("10db/div"), std::string::npos);
    EXPECT_EQ(ReadBytes(Ini()), "") << "the settings file is never written";
}

// Without FILE and without a QELT output file that imports there is no measurement to export:
// the run fails as a missing FILE does, and writes nothing.
TEST_F(ExportTest, WithoutFileAndWithoutConfiguredDataNothingIsWritten) {
    WriteData(m_dir.File("short.csv"), 20);
    struct Case {
        const char* name;
        const char* dataFile;  // made as a short file when it is "short.csv"
        const char* reason;
    };
    const Case cases[] = {{"missing", "qelt_data.csv", "no such file"},
                          {"short", "short.csv", "data line 21 is missing or empty"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string ini = "Qelt Print Data V1.001\r\n";
        for (int i = 0; i < 5; ++i) ini += "0\r\n1\r\n";
        ini += m_dir.File(c.dataFile) + "\r\nT\r\n" + m_dir.Path() + "\r\n";
        ASSERT_EQ(WriteBytes(Ini(), ini), 1);
        const Outcome r = Run({"--export", m_dir.File("out.svg")});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "qeltprint: " + m_dir.File(c.dataFile) + ": " + c.reason +
                             " (the QELT output file of the settings)\n");
        EXPECT_FALSE(Exists(m_dir.File("out.svg")));
        EXPECT_EQ(ReadBytes(Ini()), ini);
    }
}

TEST_F(ExportTest, DirectPrintLeavesTheSettingsFileAlone) {
    // Whether a printer answers or not, the settings are read and never written.
    WriteData(m_dir.File("qelt_data.csv"));
    Run({"--print"});
    EXPECT_EQ(ReadBytes(Ini()), "");
    const std::string ini = "Qelt Print Data V1.001\r\n";
    ASSERT_EQ(WriteBytes(Ini(), ini), 1);
    Run({"--print"});
    EXPECT_EQ(ReadBytes(Ini()), ini);
}

// Texts from the files reach the picture whatever bytes they hold; what XML cannot hold is left
// out and the rest of the text stays.
TEST_F(ExportTest, SvgIsWellFormedWhateverTheTextsHold) {
    // Form feed and Ctrl+Z end a line of a text file; they come in through the file name.
    std::string controls;
    for (int c = 1; c < 0x20; ++c)
        if (c != '\t' && c != '\n' && c != '\r' && c != 0x0C && c != 0x1A)
            controls += static_cast<char>(c);
    struct Case {
        const char* name;
        std::string title, date, comment, fileName;
    };
    const Case cases[] = {
        {"controls in the comment", "T", "2003-7-5  9:05", "Before" + controls + "After", "m.csv"},
        {"U+FFFE and U+FFFF in the date", "T", "2003\xef\xbf\xbe-7-5\xef\xbf\xbf", "Before After",
         "m.csv"},
        {"escape in the title", "Before\x1b[31mAfter", "2003-7-5", "c", "m.csv"},
        {"controls in the file name", "T", "2003-7-5", "c",
         "Before\x01\x0c\x1a\x1b\x7f"
         "After.csv"},
        {"bytes that are no UTF-8",
         "Before\xff\xfe\x80"
         "After",
         "2003-7-5", "c", "m.csv"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string ini = "Qelt Print Data V1.001\r\n";
        for (int i = 0; i < 5; ++i) ini += "0\r\n1\r\n";
        ini += m_dir.File("qelt_data.csv") + "\r\n" + c.title + "\r\n" + m_dir.Path() + "\r\n";
        ASSERT_EQ(WriteBytes(Ini(), ini), 1);
        const std::string data = m_dir.File(c.fileName);
        WriteData(data, 251, {c.date, c.comment, "", ""});
        const std::string out = m_dir.File("out" + std::to_string(n++) + ".svg");
        for (const char* layout : {"print", "screen"}) {
            SCOPED_TRACE(layout);
            const Outcome r = Run({"--export", out, "--layout", layout, data});
            ASSERT_EQ(r.status, 0) << r.err;
            const std::string svg = ReadBytes(out);
            EXPECT_TRUE(WellFormedXml(svg));
            EXPECT_NE(svg.find("Before"), std::string::npos);
            EXPECT_NE(svg.find("After"), std::string::npos);
        }
        ::unlink(data.c_str());
    }
}

// The picture never takes the place of its own input, of the QELT output file or of the
// settings, however the output is spelled or linked; every such file stays as it was.
TEST_F(ExportTest, OutputThatWouldReplaceAnInputIsRefused) {
    using Prepare = std::function<void(const TempFolder&)>;
    const auto link = [](const char* target, const char* name) -> Prepare {
        return [=](const TempFolder& d) { ASSERT_EQ(::symlink(target, d.File(name).c_str()), 0); };
    };
    struct Case {
        const char* name;
        const char* out;
        const char* file;  // FILE, "" for none
        const char* qelt;  // the QELT output file of the settings, made when qeltExists
        bool qeltExists;
        Prepare prepare;
        const char* reason;
    };
    const Case cases[] = {
        {"FILE itself", "m.svg", "m.svg", "qelt.csv", true, nullptr, "the same file as FILE"},
        {"FILE by another spelling", "sub/../m.svg", "./m.svg", "qelt.csv", true,
         [](const TempFolder& d) { ASSERT_EQ(::mkdir(d.File("sub").c_str(), 0755), 0); },
         "the same file as FILE"},
        {"a link to FILE", "link.png", "m.svg", "qelt.csv", true, link("m.svg", "link.png"),
         "the same file as FILE"},
        {"a hard link to FILE", "hard.png", "m.svg", "qelt.csv", true,
         [](const TempFolder& d) {
             ASSERT_EQ(::link(d.File("m.svg").c_str(), d.File("hard.png").c_str()), 0);
         },
         "the same file as FILE"},
        {"the QELT output file", "qelt.png", "m.svg", "qelt.png", true, nullptr,
         "the QELT output file of the settings"},
        {"the QELT output file without FILE", "qelt.png", "", "qelt.png", true, nullptr,
         "the QELT output file of the settings"},
        {"a chain of links to a QELT output file still to come", "a.pdf", "m.svg", "new/q.png",
         false,
         [](const TempFolder& d) {
             ASSERT_EQ(::mkdir(d.File("new").c_str(), 0755), 0);
             ASSERT_EQ(::symlink("b.pdf", d.File("a.pdf").c_str()), 0);
             ASSERT_EQ(::symlink(d.File("new/q.png").c_str(), d.File("b.pdf").c_str()), 0);
         },
         "the QELT output file of the settings"},
        {"a link to the settings file", "ini.svg", "m.svg", "qelt.csv", true,
         link("qeltprint.ini", "ini.svg"), "the settings file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : m_dir.Names()) {
            if (name != "qeltprint" && name != "qeltprint-window.so") {
                ASSERT_EQ(std::system(("rm -rf '" + m_dir.File(name) + "'").c_str()), 0);
            }
        }
        std::string ini = "Qelt Print Data V1.001\r\n";
        for (int i = 0; i < 5; ++i) ini += "0\r\n1\r\n";
        ini += m_dir.File(c.qelt) + "\r\nT\r\n" + m_dir.Path() + "\r\n";
        ASSERT_EQ(WriteBytes(Ini(), ini), 1);
        WriteData(m_dir.File("m.svg"));
        if (c.qeltExists)
            WriteData(m_dir.File(c.qelt));
        if (c.prepare)
            c.prepare(m_dir);
        const std::vector<std::string> before = m_dir.Names();
        const std::string data = ReadBytes(m_dir.File("m.svg"));
        std::vector<std::string> args = {"--export", m_dir.File(c.out)};
        if (*c.file)
            args.push_back(m_dir.File(c.file));
        const Outcome r = Run(args);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, "qeltprint: " + m_dir.File(c.out) + ": is " + c.reason +
                             "; it is not replaced\n");
        EXPECT_EQ(ReadBytes(m_dir.File("m.svg")), data);
        EXPECT_EQ(ReadBytes(Ini()), ini);
        EXPECT_EQ(m_dir.Names(), before);
        EXPECT_FALSE(Exists(m_dir.File("new/q.png")));
    }
    // A settings file that does not exist yet (the user's, when there is none beside the
    // program) is refused through a link as well.
    ASSERT_EQ(::unlink(Ini().c_str()), 0);
    const std::string userIni = m_dir.File("home/.config/qeltprint/qeltprint.ini");
    ASSERT_EQ(::unlink(m_dir.File("ini.svg").c_str()), 0);
    ASSERT_EQ(::symlink(userIni.c_str(), m_dir.File("ini.svg").c_str()), 0);
    const Outcome r = Run({"--export", m_dir.File("ini.svg"), m_dir.File("m.svg")},
                          {"HOME=" + m_dir.File("home"), "XDG_CONFIG_HOME="});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_FALSE(Exists(userIni));
    EXPECT_FALSE(Exists(Ini()));
}

// A quote in the program's folder is part of the folder: the settings and the QELT output
// file are the ones beside the program, never a file of the parent folder cut at the quote.
TEST_F(ExportTest, ProgramFolderWithAQuote) {
    const std::string folder = m_dir.File("lab\"2/");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string program = folder + "qeltprint";
    ASSERT_EQ(WriteBytes(program, ReadBytes(Program())), 1);
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    const auto settings = [](const std::string& dataPath, const char* title) {
        std::string ini = "Qelt Print Data V1.001\r\n";
        for (int i = 0; i < 5; ++i) ini += "0\r\n1\r\n";
        return ini + dataPath + "\r\n" + title + "\r\n/\r\n";
    };
    const std::string decoy = settings(m_dir.File("m.csv"), "Decoy Title");
    ASSERT_EQ(WriteBytes(m_dir.File("lab.ini"), decoy), 1);
    ASSERT_EQ(WriteBytes(folder + "qeltprint.ini", settings(folder + "qelt_data.csv", "Own Title")),
              1);
    WriteData(folder + "qelt_data.csv");
    WriteData(m_dir.File("m.csv"), 10);

    const ProgramRun r = RunProgram(program, {"--export", folder + "out.svg"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string svg = ReadBytes(folder + "out.svg");
    EXPECT_TRUE(WellFormedXml(svg));
    EXPECT_NE(svg.find("Own Title"), std::string::npos);
    EXPECT_EQ(svg.find("Decoy Title"), std::string::npos);
    EXPECT_EQ(ReadBytes(m_dir.File("lab.ini")), decoy);
}

TEST_F(ExportTest, FileThatCannotBeImported) {
    WriteData(m_dir.File("short.csv"), 100);
    ASSERT_EQ(WriteBytes(m_dir.File("hole.csv"), "1,1\r\n2,2\r\n\r\n4,4\r\n"), 1);
    ASSERT_EQ(::mkdir(m_dir.File("folder.csv").c_str(), 0755), 0);
    struct Case {
        const char* name;
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", "absent.csv", "no such file"},
        {"folder", "folder.csv", "unreadable: Is a directory"},
        {"short", "short.csv", "data line 101 is missing or empty"},
        {"empty_line", "hole.csv", "data line 3 is missing or empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* out : {"out.png", "old.pdf"}) {
            if (std::string(out) == "old.pdf") {
                ASSERT_EQ(WriteBytes(m_dir.File(out), "old"), 1);
            }
            const Outcome r = Run({"--export", m_dir.File(out), m_dir.File(c.file)});
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, "qeltprint: " + m_dir.File(c.file) + ": " + c.reason + "\n");
            if (std::string(out) == "old.pdf") {
                EXPECT_EQ(ReadBytes(m_dir.File(out)), "old") << "an old output stays";
            } else {
                EXPECT_FALSE(Exists(m_dir.File(out)));
            }
        }
    }
    EXPECT_EQ(ReadBytes(Ini()), "");
}

TEST_F(ExportTest, BadArgumentsAndUnwritableOutput) {
    WriteData(m_dir.File("m.csv"));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* out;  // must not appear
    };
    const Case cases[] = {
        {"unknown_extension", {"--export", "out.txt", "m.csv"}, 1, "out.txt"},
        {"no_extension", {"--export", "out", "m.csv"}, 1, "out"},
        {"bad_layout", {"--export", "out.png", "--layout", "wide", "m.csv"}, 1, "out.png"},
        {"screen_pdf", {"--export", "out.pdf", "--layout", "screen", "m.csv"}, 1, "out.pdf"},
        {"two_files_to_a_png", {"--export", "out.png", "m.csv", "m.csv"}, 1, "out.png"},
        {"two_files_to_an_svg", {"--export", "out.svg", "m.csv", "m.csv"}, 1, "out.svg"},
        {"format_for_a_file", {"--export", "out.png", "--format", "svg", "m.csv"}, 1, "out.png"},
        {"unknown_format", {"--export", "out/", "--format", "gif", "m.csv"}, 1, "out"},
        {"two_files_to_print", {"--print", "m.csv", "m.csv"}, 1, ""},
        {"missing_out", {"--export"}, 1, ""},
        {"no_such_folder", {"--export", "none/out.png", "m.csv"}, 3, "none"},
        {"no_such_output_folder", {"--export", "none/deeper/", "m.csv", "m.csv"}, 3, "none"},
        {"jobs_for_a_file", {"--export", "out.png", "--jobs=2", "m.csv"}, 1, "out.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args;
        for (const std::string& a : c.args)
            args.push_back(a.rfind("--", 0) == 0 || a == "screen" || a == "wide" || a == "svg" ||
                                   a == "gif"
                               ? a
                               : m_dir.File(a));
        const Outcome r = Run(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find("qeltprint: "), std::string::npos) << r.err;
        if (*c.out) {
            EXPECT_FALSE(Exists(m_dir.File(c.out)));
        }
    }
    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{"m.csv", "qeltprint", "qeltprint-window.so",
                                                       "qeltprint.ini"}));
    EXPECT_EQ(ReadBytes(Ini()), "");
}

// A picture written through a link that stands for a folder, planted in a sticky,
// world-writable folder that Alice owns: the user's own link and Alice's are followed, a
// stranger's is refused and the file it leads to stays as it was.
TEST_F(ExportTest, APlantedFolderLinkLeadsNoPictureIntoAnotherUsersFolder) {
    if (::geteuid() != 0) {
        std::printf("skipped without root: links of other users\n");
        return;
    }
    const uid_t kAlice = 42001, kBob = 42002;
    WriteData(m_dir.File("m.csv"));
    struct Row {
        const char* name;
        uid_t linkOwner;
        int status;
    };
    const Row rows[] = {
        {"the user's own link", ::geteuid(), 0},
        {"the folder owner's link", kAlice, 0},
        {"a stranger's link", kBob, 3},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string base = m_dir.File("links" + std::to_string(n++)) + "/";
        for (const char* folder : {"", "shared", "victim", "victim/pictures"})
            ASSERT_EQ(::mkdir((base + folder).c_str(), 0755), 0);
        ASSERT_EQ(WriteBytes(base + "victim/pictures/x.png", "the victim's picture"), 1);
        ASSERT_EQ(::symlink("../victim", (base + "shared/evil").c_str()), 0);
        ASSERT_EQ(::lchown((base + "shared/evil").c_str(), row.linkOwner, row.linkOwner), 0);
        ASSERT_EQ(::chmod((base + "shared").c_str(), 01777), 0);
        ASSERT_EQ(::chown((base + "shared").c_str(), kAlice, kAlice), 0);

        const Outcome r =
            Run({"--export", base + "shared/evil/pictures/x.png", m_dir.File("m.csv")});
        EXPECT_EQ(r.status, row.status) << r.err;
        const std::string picture = ReadBytes(base + "victim/pictures/x.png");
        if (row.status == 0) {
            EXPECT_EQ(picture.compare(1, 3, "PNG"), 0);
        } else {
            EXPECT_EQ(picture, "the victim's picture");
            EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
        }
    }
}

// A picture onto a FIFO or a device is refused at once, and the line says why.
TEST_F(ExportTest, PictureOntoAFifoOrADeviceIsNoRegularFile) {
    WriteData(m_dir.File("m.csv"));
    ASSERT_EQ(::mkfifo(m_dir.File("pipe.png").c_str(), 0600), 0);
    const std::string device = m_dir.File("null.png");
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
    for (const std::string& out : {m_dir.File("pipe.png"), device}) {
        SCOPED_TRACE(out);
        const Outcome r = Run({"--export", out, m_dir.File("m.csv")});
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(r.err.find(out + ": cannot be written: not a regular file"), std::string::npos)
            << r.err;
    }
}

// The names in a folder, sorted.
std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The text of each page of a PDF, in order (poppler's pdftotext).
std::vector<std::string> PdfPageTexts(const std::string& pdf) {
    std::vector<std::string> pages;
    FILE* text = ::popen(("pdftotext -enc UTF-8 '" + pdf + "' - 2>/dev/null").c_str(), "r");
    if (!text)
        return pages;
    std::string all;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, text)) > 0;)
        all.append(buffer, n);
    ::pclose(text);
    // Every page ends in a form feed.
    for (std::string::size_type start = 0, end; (end = all.find('\f', start)) != std::string::npos;
         start = end + 1)
        pages.push_back(all.substr(start, end - start));
    return pages;
}

TEST_F(ExportTest, SeveralFilesMakeOnePdfInTheirOrderWithoutTheBadOnes) {
    for (const char* name : {"c", "a", "b"})
        WriteData(m_dir.File(std::string(name) + ".csv"), 251,
                  {"2001-02-03  04:05", std::string("comment of ") + name, "", ""});
    WriteData(m_dir.File("short.csv"), 100);
    const Outcome r =
        Run({"--export", m_dir.File("book.pdf"), m_dir.File("c.csv"), m_dir.File("short.csv"),
             m_dir.File("a.csv"), m_dir.File("absent.csv"), m_dir.File("b.csv")});
    EXPECT_EQ(r.status, 2) << "a file could not be imported";
    EXPECT_EQ(r.err, "qeltprint: " + m_dir.File("short.csv") +
                         ": data line 101 is missing or empty\n"
                         "qeltprint: " +
                         m_dir.File("absent.csv") + ": no such file\n");
    const std::vector<std::string> pages = PdfPageTexts(m_dir.File("book.pdf"));
    ASSERT_EQ(pages.size(), 3u);
    const char* const order[] = {"c", "a", "b"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_NE(pages[i].find(std::string("comment of ") + order[i]), std::string::npos);
        EXPECT_NE(pages[i].find(std::string(order[i]) + ".csv"), std::string::npos);
        EXPECT_NE(pages[i].find("10db/div"), std::string::npos);
    }

    // When no file can be imported there is nothing to write: an old output stays.
    ASSERT_EQ(WriteBytes(m_dir.File("old.pdf"), "old"), 1);
    const Outcome none =
        Run({"--export", m_dir.File("old.pdf"), m_dir.File("absent.csv"), m_dir.File("short.csv")});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(ReadBytes(m_dir.File("old.pdf")), "old");
}

// A book goes to its file as its pages are drawn: 5,000 pages take little more memory than 20
// (a book held whole takes 3.8 KiB more a page, 14 MiB more here), and the book is whole.
TEST_F(ExportTest, BookOfManyPagesTakesNoMoreMemoryThanABookOfFew) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer keeps freed memory for a while";
    WriteData(m_dir.File("m.csv"));
    long peak[2] = {0, 0};
    const int pages[2] = {20, 5000};
    for (int i = 0; i < 2; ++i) {
        std::vector<std::string> args = {"--export", m_dir.File("book.pdf")};
        args.insert(args.end(), static_cast<std::size_t>(pages[i]), m_dir.File("m.csv"));
        const ProgramRun run = RunProgram(Program(), args);
        ASSERT_EQ(run.status, 0) << run.err;
        peak[i] = run.peakKiB;
        const std::string pdf = ReadBytes(m_dir.File("book.pdf"));
        EXPECT_EQ(Count(pdf, "/Type /Page") - Count(pdf, "/Type /Pages"), pages[i]);
        EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
    }
    EXPECT_LT(peak[1] - peak[0], 8 * 1024)
        << peak[0] << " KiB for " << pages[0] << " pages, " << peak[1] << " KiB for " << pages[1];
    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{"book.pdf", "m.csv", "qeltprint",
                                                       "qeltprint-window.so", "qeltprint.ini"}));
}

TEST_F(ExportTest, FolderGetsAPictureOfEachFileNamedAfterIt) {
    const char* const sources[] = {"m1.csv", "two.dots.csv", "plain"};
    for (const char* name : sources)
        WriteData(m_dir.File(name), 251,
                  {"2001-02-03  04:05", std::string("from ") + name, "", ""});
    struct Case {
        const char* name;
        const char* folder;  // named with or without a trailing /
        std::vector<std::string> options;
        const char* extension;
    };
    const Case cases[] = {
        {"png_by_default", "pics", {}, ".png"},
        {"svg_into_a_new_name_with_slash", "vectors/", {"--format", "svg"}, ".svg"},
        {"screen_svg", "screen", {"--format", "svg", "--layout", "screen"}, ".svg"},
        {"pdf_each", "pages", {"--format", "pdf"}, ".pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = m_dir.File(c.folder);
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        std::vector<std::string> args = {"--export", folder};
        args.insert(args.end(), c.options.begin(), c.options.end());
        for (const char* name : {"m1.csv", "gone.csv", "two.dots.csv", "plain"})
            args.push_back(m_dir.File(name));
        const Outcome r = Run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "qeltprint: " + m_dir.File("gone.csv") + ": no such file\n");

        const std::string ext = c.extension;
        std::vector<std::string> names;
        for (const char* stem : {"m1", "plain", "two.dots"}) names.push_back(stem + ext);
        EXPECT_EQ(ListFolder(folder), names);
        for (const char* name : sources) {
            std::string stem = name;
            if (stem.find(".csv") != std::string::npos)
                stem.erase(stem.rfind('.'));
            const std::string picture = (folder.back() == '/' ? folder : folder + "/") + stem + ext;
            SCOPED_TRACE(picture);
            const std::string bytes = ReadBytes(picture);
            if (ext == ".png") {
                QImage image;
                ASSERT_TRUE(image.load(QString::fromStdString(picture)));
                EXPECT_EQ(image.size(), QSize(2480, 3508));
            } else if (ext == ".svg") {
                EXPECT_TRUE(WellFormedXml(bytes));
                EXPECT_NE(bytes.find(std::string("from ") + name), std::string::npos);
                EXPECT_NE(
                    bytes.find(std::string(c.name) == "screen_svg" ? "viewBox=\"0 0 430 500\""
                                                                   : "viewBox=\"0 0 2480 3508\""),
                    std::string::npos);
            } else {
                const std::vector<std::string> pages = PdfPageTexts(picture);
                ASSERT_EQ(pages.size(), 1u);
                EXPECT_NE(pages[0].find(std::string("from ") + name), std::string::npos);
            }
        }
    }

    // Two files of one name would overwrite each other's picture: nothing is written.
    ASSERT_EQ(::mkdir(m_dir.File("sub").c_str(), 0755), 0);
    WriteData(m_dir.File("sub/m1.csv"));
    ASSERT_EQ(::mkdir(m_dir.File("twice").c_str(), 0755), 0);
    const Outcome twice =
        Run({"--export", m_dir.File("twice"), m_dir.File("m1.csv"), m_dir.File("sub/m1.csv")});
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.err.find("would both be written to " + m_dir.File("twice") + "/m1.png"),
              std::string::npos)
        << twice.err;
    EXPECT_TRUE(ListFolder(m_dir.File("twice")).empty());
}

// A picture that cannot be written outranks a FILE that cannot be imported, whichever comes
// first; the pictures that can be written still are.
TEST_F(ExportTest, FolderWithAnUnwritablePictureAndAMissingFileEndsWithStatus3) {
    WriteData(m_dir.File("blocked.csv"));
    WriteData(m_dir.File("fine.csv"));
    struct Case {
        const char* name;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"unwritable first", {"blocked.csv", "gone.csv", "fine.csv"}},
        {"missing first", {"gone.csv", "blocked.csv", "fine.csv"}},
        {"both after a good one", {"fine.csv", "blocked.csv", "gone.csv"}},
        {"missing last after the unwritable", {"fine.csv", "gone.csv", "blocked.csv"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = m_dir.File(std::string("pics ") + c.name + "/");
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        // A folder where the picture would go: no file can replace it.
        ASSERT_EQ(::mkdir((folder + "blocked.png").c_str(), 0755), 0);
        std::vector<std::string> args = {"--export", folder};
        for (const std::string& f : c.files) args.push_back(m_dir.File(f));
        const Outcome r = Run(args);
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_EQ(Count(r.err, "\n"), 2) << r.err;
        EXPECT_NE(r.err.find("qeltprint: " + m_dir.File("gone.csv") + ": no such file\n"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("qeltprint: " + folder + "blocked.png: "), std::string::npos) << r.err;
        EXPECT_EQ(ListFolder(folder), (std::vector<std::string>{"blocked.png", "fine.png"}));
        QImage fine;
        EXPECT_TRUE(fine.load(QString::fromStdString(folder + "fine.png")));
    }
}

// The same for one PDF of several files: the page that cannot be written outranks the FILE.
TEST_F(ExportTest, PdfThatCannotBeWrittenWithAMissingFileEndsWithStatus3) {
    WriteData(m_dir.File("fine.csv"));
    // Under a file, where no folder is: the PDF cannot be made there.
    const std::string out = m_dir.File("fine.csv/all.pdf");
    const std::vector<std::string> orders[] = {{"fine.csv", "gone.csv"}, {"gone.csv", "fine.csv"}};
    for (const std::vector<std::string>& files : orders) {
        SCOPED_TRACE(files.front() + " first");
        std::vector<std::string> args = {"--export", out};
        for (const std::string& f : files) args.push_back(m_dir.File(f));
        const Outcome r = Run(args);
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_NE(r.err.find("qeltprint: " + m_dir.File("gone.csv") + ": no such file\n"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("qeltprint: " + out + ": "), std::string::npos) << r.err;
    }
}

// An output folder that does not exist is made, one level as mkdir makes it, with the mode the
// umask gives; one that cannot be made is refused in one line before anything is drawn.
TEST_F(ExportTest, OutputFolderIsMadeWhenTheFolderItGoesInExists) {
    WriteData(m_dir.File("m1.csv"));
    WriteData(m_dir.File("m2.csv"));
    ASSERT_EQ(::symlink("gone", m_dir.File("dangling").c_str()), 0);
    struct Case {
        const char* name;
        const char* folder;
        const char* qelt;  // the QELT output file of the settings
        int status;
        const char* err;  // after "qeltprint: " and the folder's path
        bool made;
    };
    const Case cases[] = {
        {"made", "new/", "qelt.csv", 0, "", true},
        {"made inside a folder", "sub/new/", "qelt.csv", 0, "", true},
        {"two levels", "none/deeper/", "qelt.csv", 3,
         ": the folder cannot be made: No such file or directory\n", false},
        {"a file in the way", "m1.csv/", "qelt.csv", 3,
         ": the folder cannot be made: Not a directory\n", false},
        {"a dangling link in the way", "dangling/", "qelt.csv", 3,
         ": the folder cannot be made: File exists\n", false},
        // The folder is there when the outputs are matched with the files they must not
        // replace, and goes again when one is refused.
        {"a picture that would be the QELT output file", "later/", "later/m2.png", 3,
         "m2.png: is the QELT output file of the settings; it is not replaced\n", false},
    };
    ASSERT_EQ(::mkdir(m_dir.File("sub").c_str(), 0755), 0);
    const mode_t umask = ::umask(027);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string ini = "Qelt Print Data V1.001\r\n";
        for (int i = 0; i < 5; ++i) ini += "0\r\n1\r\n";
        ini += m_dir.File(c.qelt) + "\r\nT\r\n" + m_dir.Path() + "\r\n";
        ASSERT_EQ(WriteBytes(Ini(), ini), 1);
        const std::string folder = m_dir.File(c.folder);
        const Outcome r = Run({"--export", folder, m_dir.File("m1.csv"), m_dir.File("m2.csv")});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, *c.err ? "qeltprint: " + folder + c.err : "");
        struct stat st;
        const bool there = ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        EXPECT_EQ(there, c.made);
        if (c.made && there) {
            EXPECT_EQ(st.st_mode & 07777, 0750u);
            EXPECT_EQ(ListFolder(folder), (std::vector<std::string>{"m1.png", "m2.png"}));
        }
    }
    ::umask(umask);
    EXPECT_FALSE(Exists(m_dir.File("none")));
    EXPECT_FALSE(Exists(m_dir.File("later")));
    EXPECT_EQ(ReadBytes(m_dir.File("m1.csv")).substr(0, 5), "1000,");
}

// A folder export draws its pictures on several threads; every picture, message, its order and
// the status are those of a run that draws one after another, whatever the number of jobs.
TEST_F(ExportTest, PicturesDrawnAtOnceAreThoseOfARunOneAfterAnother) {
    // Each file its own comment, so that pictures swapped between files would show; files that
    // cannot be imported before and after a picture that cannot be written, within as many
    // files as the jobs, so that a message told out of turn would show.
    std::vector<std::string> files;
    for (int i = 0; i < 11; ++i) {
        const std::string name = "m" + std::to_string(i) + ".csv";
        if (i == 3 || i == 8)
            WriteData(m_dir.File(name), 100);
        else
            WriteData(m_dir.File(name), 251,
                      {"2001-02-03  04:0" + std::to_string(i % 10), "comment " + name, "", ""});
        files.push_back(m_dir.File(name));
    }
    struct Format {
        const char* name;
        std::vector<std::string> options;
        const char* extension;
    };
    const Format formats[] = {
        {"png", {}, ".png"},
        {"screen png", {"--layout", "screen"}, ".png"},
        {"svg", {"--format", "svg"}, ".svg"},
        {"pdf", {"--format", "pdf"}, ".pdf"},
    };
    // The jobs given, "" for none (as many as there are cores).
    const char* const jobs[] = {"1", "2", "4", "", "32"};
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        std::vector<std::string> serial;
        for (const char* j : jobs) {
            SCOPED_TRACE(std::string("-j ") + j);
            const std::string folder = m_dir.File("out/");
            ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
            ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
            const std::string blocked = folder + "m6" + f.extension;
            ASSERT_EQ(::mkdir(blocked.c_str(), 0755), 0);
            std::vector<std::string> args = {"--export", folder};
            args.insert(args.end(), f.options.begin(), f.options.end());
            if (*j) {
                args.push_back("-j");
                args.push_back(j);
            }
            args.insert(args.end(), files.begin(), files.end());
            const Outcome r = Run(args);
            EXPECT_EQ(r.status, 3);
            EXPECT_EQ(r.err, "qeltprint: " + files[3] +
                                 ": data line 101 is missing or empty\n"
                                 "qeltprint: " +
                                 blocked +
                                 ": cannot be written: Is a directory\n"
                                 "qeltprint: " +
                                 files[8] + ": data line 101 is missing or empty\n");
            std::vector<std::string> pictures;
            for (int i = 0; i < 11; ++i) {
                if (i == 3 || i == 6 || i == 8)
                    continue;
                const std::string picture = folder + "m" + std::to_string(i) + f.extension;
                bool found = false;
                pictures.push_back(ReadBytes(picture, &found));
                EXPECT_TRUE(found) << picture;
                if (std::string(f.extension) == ".pdf") {
                    // The one thing a PDF may change from run to run: the time it was made.
                    std::string& pdf = pictures.back();
                    const std::string::size_type at = pdf.find("/CreationDate (D:");
                    ASSERT_NE(at, std::string::npos);
                    pdf.replace(at + 17, 14, "YYYYMMDDHHMMSS");
                }
            }
            if (serial.empty()) {
                serial = pictures;
                continue;
            }
            ASSERT_EQ(pictures.size(), serial.size());
            for (std::size_t k = 0; k < pictures.size(); ++k)
                EXPECT_TRUE(pictures[k] == serial[k]) << "picture " << k << " differs";
        }
    }
}

// The pictures of a folder export on their way at once are as many as the jobs, whatever the
// number of files: 120 page pictures (150 KiB each) take little more memory than 4.
TEST_F(ExportTest, PicturesDrawnAtOnceAreNoMoreThanTheJobs) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer keeps freed memory for a while";
    std::vector<std::string> files;
    for (int i = 0; i < 120; ++i) {
        files.push_back(m_dir.File("m" + std::to_string(i) + ".csv"));
        WriteData(files.back());
    }
    long peak[2] = {0, 0};
    const std::size_t counts[2] = {4, files.size()};
    for (int i = 0; i < 2; ++i) {
        const std::string folder = m_dir.File("out" + std::to_string(i) + "/");
        std::vector<std::string> args = {"--export", folder, "-j", "2"};
        args.insert(args.end(), files.begin(), files.begin() + static_cast<long>(counts[i]));
        const ProgramRun run = RunProgram(Program(), args);
        ASSERT_EQ(run.status, 0) << run.err;
        peak[i] = run.peakKiB;
        EXPECT_EQ(ListFolder(folder).size(), counts[i]);
    }
    EXPECT_LT(peak[1] - peak[0], 8 * 1024) << peak[0] << " KiB for " << counts[0] << " pictures, "
                                           << peak[1] << " KiB for " << counts[1];
}

// The shared objects the dynamic linker loaded, from its LD_DEBUG=files trace.
std::vector<std::string> LoadedObjects(const std::string& trace) {
    std::vector<std::string> loaded;
    for (std::string::size_type at = trace.find("file="); at != std::string::npos;
         at = trace.find("file=", at + 1)) {
        const std::string::size_type end = trace.find_first_of(" \t\n[", at + 5);
        loaded.push_back(trace.substr(at + 5, end - at - 5));
    }
    return loaded;
}

bool AnyContains(const std::vector<std::string>& names, const std::string& part) {
    for (const std::string& n : names)
        if (n.find(part) != std::string::npos)
            return true;
    return false;
}

TEST_F(ExportTest, ExportLoadsOnlyWhatDrawingNeedsAndTheWindowLoadsTheRest) {
    WriteData(m_dir.File("m.csv"));
    // Qt's paint engines need a platform, offscreen whatever the environment names; the SVG,
    // which the program writes itself, needs none.
    struct Output {
        const char* name;
        bool platform;
    };
    const Output outputs[] = {{"out.pdf", true}, {"out.png", true}, {"out.svg", false}};
    for (const Output& out : outputs) {
        SCOPED_TRACE(out.name);
        const Outcome r =
            Run({"--export", m_dir.File(out.name), m_dir.File("m.csv")}, {"LD_DEBUG=files"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> loaded = LoadedObjects(r.err);
        EXPECT_TRUE(AnyContains(loaded, "libQt6Gui.so"));
        EXPECT_EQ(AnyContains(loaded, "/platforms/libqoffscreen.so"), out.platform);
        if (!out.platform) {
            EXPECT_FALSE(AnyContains(loaded, "/platforms/"));
        }
        for (const char* unused : {"libQt6Widgets.so", "libQt6PrintSupport.so", "/imageformats/",
                                   "/platforms/libqxcb", "/platforms/libqminimal"})
            EXPECT_FALSE(AnyContains(loaded, unused)) << unused;
    }

    // The window half is the module beside the program, loaded for the window (painted once
    // offscreen, then ended).
    WriteData(m_dir.File("qelt_data.csv"));
    const Outcome window =
        Run({}, {"LD_DEBUG=files", "QT_QPA_PLATFORM=offscreen", "QELT_EXIT_AFTER_FIRST_PAINT=1"});
    EXPECT_EQ(window.status, 0) << window.err;
    EXPECT_TRUE(AnyContains(LoadedObjects(window.err), "libQt6Widgets.so"));
    EXPECT_TRUE(AnyContains(LoadedObjects(window.err), m_dir.File("qeltprint-window.so")));
}

}  // namespace
