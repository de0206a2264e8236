// SPDX-License-Identifier: MIT
#include "fuzz_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "os/clock.h"
#include "os/cmdline.h"
#include "view/qelt_print_view.h"

// Gives the fuzz targets a private folder with a fixed command line and clock, files to import,
// and a drawing device that aborts on misuse. FuzzFolder does its set-up once, on the first call,
// and WriteFuzzFile goes through it; a target that makes a document before writing a file has to
// call FuzzFolder first. CheckingDC numbers the objects it makes and keeps a state for each, which
// the select, draw and delete calls test and CheckBalanced reads at the end. A failed check ends
// in FuzzFail, which aborts the process.
void FuzzFail(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}

const std::string& FuzzFolder() {
    // Never destroyed: the handler that removes the folder at exit still needs its name.
    static const std::string* folder = [] {
        struct stat st;
        std::string base = "/dev/shm";
        if (::stat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            const char* tmp = std::getenv("TMPDIR");
            base = tmp && *tmp ? tmp : "/tmp";
        }
        // The process id keeps fuzzers running side by side out of each other's files.
        std::string path = base + "/qeltfuzz-" + std::to_string(::getpid()) + "/";
        ::mkdir(path.c_str(), 0700);
        // A settings file beside the program keeps the settings there, as in the tests: never
        // the user's own, and always at the folder's own path, whatever its length.
        const int ini =
            ::open((path + "qeltprint.ini").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (ini >= 0)
            ::close(ini);
        // Runs after the set-up has finished, so this call of FuzzFolder only reads the name;
        // calling it directly in this initializer would re-enter it. An abort runs no exit
        // handlers, so after a failed check the folder stays.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(FuzzFolder(), ignored);
        });
        SetProcessCommandLine("\"" + path + "qeltprint\"");
        static const FixedClock clock(LocalTime{2024, 3, 9, 7, 5, 0});
        SetClock(&clock);
        return new std::string(path);
    }();
    return *folder;
}

std::string WriteFuzzFile(const std::string& name, const void* data, std::size_t size) {
    const std::string path = FuzzFolder() + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FUZZ_CHECK(fd >= 0);
    const char* p = static_cast<const char*>(data);
    // A write may take only a part, so the rest is offered again; a result of 0 fails the check
    // instead of looping forever. With size 0 the file is left empty.
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        FUZZ_CHECK(n > 0);
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    ::close(fd);
    return path;
}

std::string WriteFuzzFile(const std::string& name, const std::string& bytes) {
    return WriteFuzzFile(name, bytes.data(), bytes.size());
}

const std::string& ValidDataFile() {
    static const std::string path = [] {
        std::string text;
        for (int k = 0; k < 251; ++k) {
            char line[64];
            // For k = 38 this gives "2520,-1.8"; the last line, k = 250, starts with 11000.
            std::snprintf(line, sizeof line, "%d,%d.%d\r\n", 1000 + 40 * k, -(k % 37), k % 10);
            text += line;
        }
        return WriteFuzzFile("valid.csv", text);
    }();
    return path;
}

std::string DataFieldOf(double value) {
    if (std::isnan(value))
        return "nan";
    // 1e400 is beyond the largest double, about 1.8e308, so reading it overflows to infinity.
    if (std::isinf(value))
        return value > 0 ? "1e400" : "-1e400";
    char buf[64];
    // 17 significant digits are enough to tell any two doubles apart.
    std::snprintf(buf, sizeof buf, "%.17g", value);
    return buf;
}

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

CheckingDC::Kind CheckingDC::KindOf(Handle h) const {
    // The handles start at 100, so after two creations 101 is index 1 and 102 is still unknown.
    // The stock handles 1 and 2 fall below 0 and give kNone.
    const int i = h - kFirst;
    if (i < 0 || i >= m_next - kFirst)
        return kNone;
    return m_kinds[i];
}

CDC::Handle CheckingDC::CreateSolidPen(int width, COLORREF color) {
    // Numbers are not reused after a deletion, so a device makes at most 64 pens and fonts
    // together in its life.
    FUZZ_CHECK(m_next - kFirst < 64);
    if (penCount < 8) {
        penWidths[penCount] = width;
        penColors[penCount] = color;
    }
    ++penCount;
    m_kinds[m_next - kFirst] = kPen;
    return m_next++;
}

CDC::Handle CheckingDC::SelectPen(Handle pen) {
    FUZZ_CHECK(pen == kStockPen || KindOf(pen) == kPen);
    const Handle old = m_pen;
    m_pen = pen;
    return old;
}

CDC::Handle CheckingDC::CreatePointFont(int pointSize, const std::string& faceName) {
    FUZZ_CHECK(m_next - kFirst < 64);
    FUZZ_CHECK(pointSize > 0);
    FUZZ_CHECK(!faceName.empty());
    ++fontCount;
    m_kinds[m_next - kFirst] = kFont;
    return m_next++;
}

CDC::Handle CheckingDC::SelectFont(Handle font) {
    FUZZ_CHECK(font == kStockFont || KindOf(font) == kFont);
    const Handle old = m_font;
    m_font = font;
    return old;
}

int CheckingDC::GetFontHeight(Handle font) {
    FUZZ_CHECK(KindOf(font) == kFont);
    return 10;
}

void CheckingDC::MoveTo(int, int) {
    m_moved = true;
}

void CheckingDC::LineTo(int, int) {
    FUZZ_CHECK(m_moved);
    // The stock pen is kNone here, so a line needs a pen this device made.
    FUZZ_CHECK(KindOf(m_pen) == kPen);
    ++lineCount;
}

void CheckingDC::TextOut(int, int, const char* text, int count) {
    FUZZ_CHECK(count >= 0);
    FUZZ_CHECK(count == 0 || text != nullptr);
    FUZZ_CHECK(KindOf(m_font) == kFont);
    // Every byte must be readable: the sanitizer reports a text that runs past its block.
    volatile unsigned sum = 0;
    // The volatile sum keeps the compiler from dropping these reads.
    for (int i = 0; i < count; ++i) sum = sum + static_cast<unsigned char>(text[i]);
    (void)sum;
    ++textCount;
}

void CheckingDC::DeleteObject(Handle object) {
    const Kind kind = KindOf(object);
    FUZZ_CHECK(kind == kPen || kind == kFont);
    // The caller has to select the old object back before it deletes its own.
    FUZZ_CHECK(object != m_pen && object != m_font);
    m_kinds[object - kFirst] = kDeleted;
}

void CheckingDC::CheckBalanced() const {
    FUZZ_CHECK(m_pen == kStockPen);
    FUZZ_CHECK(m_font == kStockFont);
    for (int i = 0; i < m_next - kFirst; ++i) FUZZ_CHECK(m_kinds[i] == kDeleted);
}

void DrawBothLayouts(CQeltPrintView& view, CheckingDC& screen, CheckingDC& printer) {
    view.OnDraw(&screen);
    screen.CheckBalanced();
    CPrintInfo info;
    view.OnBeginPrinting(&printer, &info);
    FUZZ_CHECK(view.IsPrinting() == 1);
    view.OnDraw(&printer);
    view.OnEndPrinting(&printer, &info);
    FUZZ_CHECK(view.IsPrinting() == 0);
    // Checked only after OnEndPrinting, so objects made in OnBeginPrinting may live until then.
    printer.CheckBalanced();
}
