// SPDX-License-Identifier: MIT
#include "qt/window/watch_print_output.h"

#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "app/reference_run.h"
#include "document/qelt_print_doc.h"
#include "framework/cmd_target.h"
#include "framework/doc_template.h"
#include "framework/frame_wnd.h"
#include "framework/ui.h"
#include "framework/win_app.h"
#include "os/report_line.h"
#include "qt/window/qt_frame_window.h"
#include "qt/window/qt_view_widget.h"
#include "text/printable_name.h"

namespace {

// Prints one held measurement through the frame's own direct print command and reports whether a
// page came out. Put first has HoldLines bring the stored lines back into the document when it
// holds others, by way of a temporary file that WriteCopy makes. It then sends the command and
// judges the outcome from two signs: this flag, set by the trace callback, and the view widget's
// own result. The callback captures nothing, so the flag lives at file scope and is cleared before
// each print.
bool g_printed = false;

// A null document or one without valid data gives an empty list, which differs from any stored
// measurement that has lines.
std::vector<std::string> LinesOf(const CQeltPrintDoc* doc) {
    std::vector<std::string> lines;
    if (doc && doc->IsDataValid())
        for (int i = 0; i < CQeltPrintDoc::kPointCount; ++i) lines.push_back(doc->GetLine(i));
    return lines;
}

CQeltPrintDoc* DocumentOf(CSingleDocTemplate* t) {
    return t ? dynamic_cast<CQeltPrintDoc*>(t->GetDocument()) : nullptr;
}

// A private copy of the lines, for the import to read: a new file of the user's alone.
std::string WriteCopy(const std::vector<std::string>& lines, int& error) {
    const char* tmp = std::getenv("TMPDIR");
    // A relative or unset TMPDIR falls back to /tmp. mkstemp writes the final name over the X's in
    // place, so path names the created file afterwards.
    std::string path = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/qeltprint-XXXXXX";
    const int fd = ::mkstemp(&path[0]);
    if (fd < 0) {
        error = errno;
        return std::string();
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    bool ok = true;
    // write may take fewer bytes than asked, so done advances by what it took; an interrupted call
    // is repeated from the same place.
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<std::size_t>(n);
    }
    // Taken before close and unlink, which may change errno. A write that returned 0 sets no
    // errno, so EIO stands in when it is 0.
    error = ok ? 0 : (errno ? errno : EIO);
    ::close(fd);
    if (!ok) {
        ::unlink(path.c_str());
        return std::string();
    }
    return path;
}

}  // namespace

WatchPrintOutput::WatchPrintOutput(CSingleDocTemplate* docTemplate, std::string watched,
                                   std::vector<std::string> lines)
    : m_template(docTemplate), m_watched(std::move(watched)), m_lines(std::move(lines)) {}

int WatchPrintOutput::HoldLines(std::string& why) {
    // Lines that already match need no import, so an ordinary first print leaves the document
    // alone.
    if (LinesOf(DocumentOf(m_template)) == m_lines)
        return 1;
    int error = 0;
    const std::string copy = WriteCopy(m_lines, error);
    if (copy.empty()) {
        why = "the measurement waiting to be printed cannot be kept: " +
              std::string(std::strerror(error));
        return 0;
    }
    // The source is static, shared by later imports, so it points at the copy just for this one
    // opening and goes back to the watched file before the result is checked.
    CQeltPrintDoc::SetNewDataSource(copy);
    m_template->OpenDocumentFile(nullptr, 0);
    CQeltPrintDoc::SetNewDataSource(m_watched);
    ::unlink(copy.c_str());
    CQeltPrintDoc* doc = DocumentOf(m_template);
    if (doc)
        doc->m_saveSettingsOnClose = 0;
    // The import's success is judged by its result: the document must now give back the very lines
    // that were stored.
    if (LinesOf(doc) != m_lines) {
        why = "the measurement waiting to be printed cannot be read back";
        return 0;
    }
    return 1;
}

int WatchPrintOutput::Put(std::string& why) {
    if (!HoldLines(why))
        return 0;
    std::string date;
    DocumentOf(m_template)->GetDateText(date);
    g_printed = false;
    SetFrameworkTrace([](const char* step) {
        if (std::string(step) == "print page")
            g_printed = true;
    });
    if (CFrameWnd* main = AfxGetMainWnd())
        main->OnCmdMsg(ID_FILE_PRINT_DIRECT, CCmdTarget::kCommand, nullptr);
    SetFrameworkTrace(nullptr);
    const QtFrameWindow* window = WindowOf(AfxGetMainWnd());
    // Both signs are needed: the flag shows that this command reached a page, and LastPrintOk
    // alone could still speak of an earlier print.
    if (!g_printed || !window || !window->ViewWidget() || !window->ViewWidget()->LastPrintOk()) {
        why = "the measurement of " + PrintableName(date) + " could not be printed";
        return 0;
    }
    // With a reference its verdict follows, as on a --watch --export line.
    WriteReportLine("printed the measurement of " + PrintableName(date) +
                    VerdictSuffix(*DocumentOf(m_template)));
    return 1;
}
