// SPDX-License-Identifier: MIT
// The real program's window on a desktop of today under its own X server with openbox: the
// graph fits a maximised window and a screen at twice the scale, the marker answers the keys
// and the pointer, F10 opens the menu bar, and the File menu's export writes what the command
// line's export writes. What the window shows is read from pictures of the screen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program_folder.h"
#include "e2e/program_windows.h"
#include "e2e/x_session.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

const char kExportChooser[] = "^エクスポート$";

// A picture of the whole screen, as "import" writes it in the binary PPM form.
struct Shot {
    int width = 0, height = 0;
    std::string rgb;
    bool Red(int x, int y) const {
        return Is(x, y, [](int r, int g, int b) { return r > 200 && g < 80 && b < 80; });
    }
    bool Green(int x, int y) const {
        return Is(x, y, [](int r, int g, int b) { return g > 120 && r < 80 && b < 80; });
    }
    bool Dark(int x, int y) const {
        return Is(x, y, [](int r, int g, int b) { return r < 100 && g < 100 && b < 100; });
    }
    template <class F>
    bool Is(int x, int y, F f) const {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return false;
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
        return f(static_cast<unsigned char>(rgb[at]), static_cast<unsigned char>(rgb[at + 1]),
                 static_cast<unsigned char>(rgb[at + 2]));
    }
};

struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool Empty() const { return right < left; }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << b.left << "," << b.top << " - " << b.right << "," << b.bottom;
}

// The box of the graph's red frame inside the area given.
Box RedBox(const Shot& shot, const Box& area) {
    Box box{area.right + 1, area.bottom + 1, -1, -1};
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x)
            if (shot.Red(x, y)) {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
            }
    return box.right < 0 ? Box() : box;
}

// The columns of the box in which the marker's green line runs down.
std::vector<int> GreenColumns(const Shot& shot, const Box& box) {
    std::vector<int> columns;
    for (int x = box.left; x <= box.right; ++x) {
        int green = 0;
        for (int y = box.top; y <= box.bottom; ++y) green += shot.Green(x, y);
        if (green > box.Height() / 2)
            columns.push_back(x);
    }
    return columns;
}

int DarkPixels(const Shot& shot, const Box& area) {
    int n = 0;
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x) n += shot.Dark(x, y);
    return n;
}

class DesktopWindow : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = MissingTool({"xdotool", "xprop", "openbox", "import"});
        ASSERT_EQ(missing, "") << missing << " is missing; scripts/setup-debian.sh installs it";
        const std::string qelt = ExampleMeasurement();
        ASSERT_FALSE(qelt.empty());
        ASSERT_TRUE(ReadyProgramFolder(folder, qelt));
        // A saved measurement: its date and comments are its own, the same in every run.
        ASSERT_TRUE(WriteBytes(folder.File("measure.csv"),
                               qelt + "2026-12-20  15:03\r\n第１回 測定\r\n\r\n\r\n"));
        ASSERT_EQ(::mkdir(folder.File("out").c_str(), 0700), 0);
        // A red frame 2 pixels wide, a black grid, a blue trace: each found by its colour.
        std::string settings = "Qelt Print Data V1.001\r\n";
        for (const char* v : {"255", "2", "0", "0", "16711680", "1", "0", "0", "0", "0"})
            settings += std::string(v) + "\r\n";
        settings +=
            folder.File("qelt_data.csv") + "\r\nQELT Data Print\r\n" + folder.Path() + "\r\n";
        ASSERT_TRUE(WriteBytes(folder.File("qeltprint.ini"), settings));
    }

    // The program on x with openbox, on the saved measurement; its main window.
    void Start(XServer& x, const std::vector<std::string>& env = {},
               const std::vector<std::string>& args = {}) {
        ASSERT_FALSE(x.Display().empty()) << x.Error();
        ASSERT_TRUE(x.StartWindowManager("openbox"));
        m_x = &x;
        std::vector<std::string> all = {"HOME=" + folder.Path(),
                                        "XDG_CONFIG_HOME=" + folder.File(".config"),
                                        "XDG_RUNTIME_DIR=" + folder.File("run")};
        all.insert(all.end(), env.begin(), env.end());
        std::vector<std::string> argv = {folder.File("qeltprint")};
        argv.insert(argv.end(), args.begin(), args.end());
        if (args.empty())
            argv.push_back(folder.File("measure.csv"));
        ASSERT_TRUE(app.Start(argv, x.Env(all), folder.Path(), folder.File("qeltprint.log")));
        // A limit, not a time: five of these 1920 x 1080 desktops start at once beside the rest
        // of the suite, and once all five waited past the usual ten seconds together.
        main = x.WaitForWindow(kMainWindow, Millis(30000));
        ASSERT_FALSE(main.empty()) << "no main window\n" << x.WindowList();
        // Settled: framed by the window manager, and where the program put it after that.
        Box last;
        ASSERT_TRUE(PollFor(
            [&] {
                const Box now = Frame();
                const bool settled = now.top < Window().top && now.left == last.left &&
                                     now.top == last.top && now.right == last.right &&
                                     now.bottom == last.bottom;
                last = now;
                return settled;
            },
            Millis(10000)));
        ASSERT_TRUE(x.Focus(main));
    }

    // A picture of the screen once it has settled; saved as name.png under $QELT_E2E_SHOTS too.
    Shot Screen(const std::string& name) {
        Shot shot;
        struct timespec pause = {0, 400 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
        const std::string ppm = folder.File(name + ".ppm");
        if (m_x->Run({"import", "-window", "root", "-depth", "8", "ppm:" + ppm}, Millis(20000))
                .exitCode != 0)
            return shot;
        if (const char* shots = std::getenv("QELT_E2E_SHOTS"))
            m_x->Run({"convert", ppm, std::string(shots) + "/" + name + ".png"}, Millis(20000));
        const std::string bytes = ReadBytes(ppm);
        std::istringstream in(bytes);
        std::string magic;
        int max = 0;
        in >> magic >> shot.width >> shot.height >> max;
        in.get();
        if (magic != "P6" || max != 255)
            return Shot();
        shot.rgb = bytes.substr(static_cast<std::size_t>(in.tellg()));
        if (shot.rgb.size() < static_cast<std::size_t>(shot.width) * shot.height * 3)
            return Shot();
        return shot;
    }

    // The client area of the main window on the screen, as the server has it (xdotool's
    // answer counts the window manager's frame twice).
    Box Window() const { return ClientOf(main); }
    Box Frame() const { return FrameOf(main); }
    Box ClientOf(const std::string& window) const {
        std::istringstream lines(m_x->Run({"xwininfo", "-id", window}).out);
        std::string line;
        int x = 0, y = 0, w = 0, h = 0;
        while (std::getline(lines, line)) {
            std::sscanf(line.c_str(), " Absolute upper-left X: %d", &x);
            std::sscanf(line.c_str(), " Absolute upper-left Y: %d", &y);
            std::sscanf(line.c_str(), " Width: %d", &w);
            std::sscanf(line.c_str(), " Height: %d", &h);
        }
        return Box{x, y, x + w - 1, y + h - 1};
    }
    // The window with the window manager's frame: the caption and borders around the client.
    Box FrameOf(const std::string& window) const {
        const std::string out = m_x->Run({"xprop", "-id", window, "_NET_FRAME_EXTENTS"}).out;
        int l = 0, r = 0, t = 0, b = 0;
        const std::string::size_type eq = out.find('=');
        if (eq != std::string::npos)
            std::sscanf(out.c_str() + eq + 1, " %d, %d, %d, %d", &l, &r, &t, &b);
        const Box c = ClientOf(window);
        return Box{c.left - l, c.top - t, c.right + r, c.bottom + b};
    }

    void Report() {
        if (HasFailure())
            std::cout << "[ e2e ] program output:\n"
                      << ReadBytes(folder.File("qeltprint.log")) << std::endl;
    }
    void TearDown() override { Report(); }

    TempFolder folder;
    Process app;
    std::string main;
    XServer* m_x = nullptr;
};

// Maximised with a double click on its caption, the window shows the graph at the scale that
// fits it, centred, where a 300-pixel graph sat in a corner.
TEST_F(DesktopWindow, MaximisedTheGraphFillsTheWindow) {
    XServer x("1920x1080x24");
    ASSERT_NO_FATAL_FAILURE(Start(x));
    const Box before = Window();
    const Box normal = RedBox(Screen("default-size"), before);
    ASSERT_FALSE(normal.Empty());
    EXPECT_NEAR(normal.Width(), 302, 3) << normal;
    // The caption lies just above the client area.
    ASSERT_TRUE(
        x.Run({"xdotool", "mousemove", std::to_string(before.left + 200),
               std::to_string(before.top - 8), "click", "--repeat", "2", "--delay", "100", "1"})
            .exitCode == 0);
    ASSERT_TRUE(PollFor([&] { return Window().Width() > 1800; }, Millis(10000)))
        << "not maximised: " << Window();
    const Box window = Window();
    const Box graph = RedBox(Screen("maximised"), window);
    ASSERT_FALSE(graph.Empty());
    // The frame's box grows with the window: about twice as tall on a 1080-line screen.
    EXPECT_GT(graph.Height(), 2 * normal.Height() * 9 / 10) << graph;
    const double scale = static_cast<double>(graph.Height()) / normal.Height();
    EXPECT_NEAR(graph.Width(), normal.Width() * scale, 4 * scale);
    // Centred across: the picture's margins scale with it, so its middle is the window's
    // middle, give or take the picture's own asymmetry.
    const int middle = (graph.left + graph.right) / 2;
    EXPECT_NEAR(middle, (window.left + window.right) / 2, 40 * scale) << graph;
}

// At twice the scale, the window of 430 x 570 would be 1140 lines tall: it opens within the
// 1080-line screen instead, and the whole picture, the file line at its foot too, is seen.
TEST_F(DesktopWindow, AtTwiceTheScaleTheWindowFitsTheScreen) {
    XServer x("1920x1080x24");
    ASSERT_NO_FATAL_FAILURE(Start(x, {"QT_SCALE_FACTOR=2"}));
    const Box window = Window();
    const Box frame = Frame();
    const Shot shot = Screen("scale-2");
    EXPECT_GE(frame.top, 0) << frame;
    EXPECT_LE(frame.bottom, 1079) << frame;
    EXPECT_GT(frame.Height(), 1000) << "the window takes what the screen has";
    const Box graph = RedBox(shot, window);
    ASSERT_FALSE(graph.Empty());
    // The picture is scaled to fit: its file line (a hundred screen pixels below the frame at
    // scale 1, less at the fitting scale) ends inside the window.
    const double scale = graph.Height() / 302.0;
    EXPECT_GT(scale, 1.5) << graph;
    EXPECT_LT(scale, 2.0) << graph;
    const Box fileLine{graph.left, graph.bottom + static_cast<int>(95 * scale), graph.left + 100,
                       graph.bottom + static_cast<int>(120 * scale)};
    EXPECT_LE(fileLine.bottom, window.bottom);
    EXPECT_GT(DarkPixels(shot, fileLine), 20) << "no file line at " << fileLine;
}

// With the graph focused the keys move the marker and the readout follows it, on the side away
// from it; the pointer marks the nearest point; Escape hides the marker; F10 opens the menu bar.
TEST_F(DesktopWindow, KeysAndThePointerMoveTheMarker) {
    XServer x;
    ASSERT_NO_FATAL_FAILURE(Start(x));
    const Box window = Window();
    const Box graph = RedBox(Screen("no-marker"), window);
    ASSERT_FALSE(graph.Empty());
    EXPECT_TRUE(GreenColumns(Screen("no-marker"), graph).empty());
    // Point k lies (k * 300) / 250 pixels right of the frame's left line.
    const int left = graph.left + 1;  // the frame's line is two pixels wide, from x = 49
    struct Step {
        const char* name;
        std::vector<std::string> keys;
        int point;  // -1: hidden
    };
    const Step steps[] = {
        {"Home", {"Home"}, 0},      {"Right three times", {"Right", "Right", "Right"}, 3},
        {"Page Up", {"Prior"}, 28}, {"End", {"End"}, 250},
        {"Left", {"Left"}, 249},    {"Page Down", {"Next"}, 224},
        {"Escape", {"Escape"}, -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(x.Focus(main) && x.Keys(s.keys));
        const Shot shot = Screen(std::string("marker-") + std::to_string(s.point));
        const std::vector<int> columns = GreenColumns(shot, graph);
        if (s.point < 0) {
            EXPECT_TRUE(columns.empty());
            continue;
        }
        ASSERT_EQ(columns.size(), 1u);
        EXPECT_EQ(columns[0], left + s.point * 300 / 250);
        // The readout stands in the plot's top corner away from the marker.
        const Box leftCorner{graph.left + 4, graph.top + 4, graph.left + 60, graph.top + 36};
        const Box rightCorner{left + 214, graph.top + 4, left + 270, graph.top + 36};
        const bool onTheRight = s.point * 300 / 250 >= 150;
        EXPECT_GT(DarkPixels(shot, onTheRight ? leftCorner : rightCorner), 30);
    }
    // The pointer over the middle of the plot marks the middle point.
    ASSERT_TRUE(
        x.Run({"xdotool", "mousemove", std::to_string(left + 150), std::to_string(graph.top + 100)})
            .exitCode == 0);
    const std::vector<int> columns = GreenColumns(Screen("marker-pointer"), graph);
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0], left + 150);
    // F10, then the menus to the right: the Help menu's one item, the About box.
    ASSERT_TRUE(x.Focus(main) && x.Keys({"F10", "Right", "Right", "Down", "Return"}));
    const std::string about = x.WaitForWindow(kAboutBox);
    EXPECT_FALSE(about.empty()) << "F10 opened no menu";
    if (!about.empty()) {
        ASSERT_TRUE(x.Focus(about) && x.Keys({"Return"}));
        EXPECT_TRUE(x.WaitUntilGone(kAboutBox));
    }
}

// The File menu's export, through Qt's chooser, writes each format as the command line's
// export writes it for the same file.
TEST_F(DesktopWindow, ExportFromTheFileMenuWritesWhatTheCommandLineWrites) {
    XServer x;
    ASSERT_NO_FATAL_FAILURE(Start(x));
    for (const char* name : {"w.pdf", "w.png", "w.svg"}) {
        SCOPED_TRACE(name);
        // The tenth item of the File menu.
        ASSERT_TRUE(x.Focus(main) && x.Keys({"alt+f", "Down", "Down", "Down", "Down", "Down",
                                             "Down", "Down", "Down", "Down", "Return"}));
        const std::string chooser = x.WaitForWindow(kExportChooser);
        ASSERT_FALSE(chooser.empty()) << "no export chooser";
        if (std::string(name) == "w.pdf")
            Screen("export-chooser");
        const std::string path = folder.File(std::string("out/") + name);
        ASSERT_TRUE(x.Focus(chooser) && x.Keys({"ctrl+a"}) && x.Type(path) && x.Keys({"Return"}));
        ASSERT_TRUE(x.WaitUntilGone(kExportChooser));
        ASSERT_TRUE(PollFor([&] { return ::access(path.c_str(), F_OK) == 0; }, Millis(10000)))
            << "nothing written to " << path;
        const std::string cli = folder.File(std::string("out/cli-") + name);
        const ProgramRun r =
            RunProgram(folder.File("qeltprint"), {"--export", cli, folder.File("measure.csv")},
                       {"HOME=" + folder.Path(), "XDG_CONFIG_HOME=" + folder.File(".config")});
        ASSERT_EQ(r.status, 0) << r.err;
        std::string window = ReadBytes(path), line = ReadBytes(cli);
        for (std::string* pdf : {&window, &line}) {
            const std::string::size_type at = pdf->find("/CreationDate (D:");
            if (at != std::string::npos)
                pdf->replace(at + 17, 14, "YYYYMMDDHHMMSS");
        }
        EXPECT_FALSE(window.empty());
        EXPECT_TRUE(window == line) << "the window's " << name << " differs";
    }
}

// With -D the window is a tool window, a floating toolbar to the desktop's standards: openbox
// then gives it a caption and a border without minimise and maximise buttons, at the size of
// the main window. (Openbox keeps the close button of every window that has a caption.)
TEST_F(DesktopWindow, ToolWindowHasNoMinimiseOrMaximiseButtonsUnderOpenbox) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        const char* firstType;
        bool buttons;
    };
    const Row rows[] = {
        {"main window", {folder.File("measure.csv")}, "_NET_WM_WINDOW_TYPE_NORMAL", true},
        {"tool window", {"-D"}, "_NET_WM_WINDOW_TYPE_TOOLBAR", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        XServer x;
        ASSERT_NO_FATAL_FAILURE(Start(x, {}, row.args));
        const std::string types = x.Run({"xprop", "-id", main, "_NET_WM_WINDOW_TYPE"}).out;
        const std::string::size_type eq = types.find("= ");
        ASSERT_NE(eq, std::string::npos) << types;
        EXPECT_EQ(types.compare(eq + 2, std::string(row.firstType).size(), row.firstType), 0)
            << types;
        if (!row.buttons) {
            EXPECT_NE(types.find("_NET_WM_WINDOW_TYPE_UTILITY"), std::string::npos) << types;
        }
        // What the window manager lets the user do, as it says on the window.
        std::string actions;
        ASSERT_TRUE(PollFor(
            [&] {
                actions = x.Run({"xprop", "-id", main, "_NET_WM_ALLOWED_ACTIONS"}).out;
                return actions.find("_NET_WM_ACTION_MOVE") != std::string::npos;
            },
            Millis(10000)))
            << actions;
        for (const char* action : {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                   "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
            EXPECT_EQ(actions.find(action) != std::string::npos, row.buttons) << action;
        }
        EXPECT_NE(actions.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << "a sizing border";
        // The size of the main window, the frame included, once the frame is known. (Where
        // openbox puts the frame of a window that is placed before the frame arrives is its
        // own affair on a busy machine.)
        Box frame;
        EXPECT_TRUE(PollFor(
            [&] {
                frame = Frame();
                return frame.Width() == 430 && frame.Height() == 570;
            },
            Millis(10000)))
            << frame;
        EXPECT_GT(Window().top - frame.top, 5) << "a caption";
        Screen(row.buttons ? "main-window-openbox" : "tool-window-openbox");
        app.Kill();
    }
}

// A box of the program's own stands centred on the main window: here the export's refusal of
// a name that leads to the settings file.
TEST_F(DesktopWindow, AProgramsBoxIsCentredOnTheMainWindow) {
    XServer x("1920x1080x24");
    ASSERT_NO_FATAL_FAILURE(Start(x));
    ASSERT_EQ(::symlink(folder.File("qeltprint.ini").c_str(), folder.File("out/s.png").c_str()), 0);
    ASSERT_TRUE(x.Focus(main) && x.Keys({"alt+f", "Down", "Down", "Down", "Down", "Down", "Down",
                                         "Down", "Down", "Down", "Return"}));
    const std::string chooser = x.WaitForWindow(kExportChooser);
    ASSERT_FALSE(chooser.empty());
    ASSERT_TRUE(x.Focus(chooser) && x.Keys({"ctrl+a"}) && x.Type(folder.File("out/s.png")) &&
                x.Keys({"Return"}));
    // Qt asks first whether to replace the file that is there.
    const std::string replace = x.WaitForWindow("^エクスポート$", Millis(10000), {chooser});
    ASSERT_FALSE(replace.empty());
    ASSERT_TRUE(x.Focus(replace) && x.Keys({"alt+y"}));
    const std::string box = x.WaitForWindow("^警告！！（ファイル名称）$");
    ASSERT_FALSE(box.empty()) << x.WindowList();
    Screen("message-box");
    const Box m = Frame();
    const Box b = FrameOf(box);
    EXPECT_NEAR((b.left + b.right) / 2, (m.left + m.right) / 2, 2) << b << " on " << m;
    EXPECT_NEAR((b.top + b.bottom) / 2, (m.top + m.bottom) / 2, 2) << b << " on " << m;
    ASSERT_TRUE(x.Focus(box) && x.Keys({"Return"}));
    EXPECT_TRUE(x.WaitUntilGone("^警告！！（ファイル名称）$"));
}

}  // namespace
