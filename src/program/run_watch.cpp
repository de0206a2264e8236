// SPDX-License-Identifier: MIT
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/measurement_watch.h"
#include "app/reference_run.h"
#include "app/watch_loop.h"
#include "document/qelt_print_doc.h"
#include "os/clock.h"
#include "os/export_formats.h"
#include "os/file.h"
#include "os/report_line.h"
#include "os/stop_signals.h"
#include "program/headless_qt.h"
#include "program/program.h"
#include "qt/draw/export_render.h"
#include "text/printable_name.h"
#include "view/qelt_print_view.h"

namespace {

// Exit statuses other than 0. Both are returned before the watch starts; a picture that fails
// later is only reported on stderr.
const int kBadArguments = 1;
const int kNotWritten = 3;

// Follows symbolic links, so a link to a folder counts as one. A failed stat, whether from a
// missing path or a forbidden one, gives false.
bool IsFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The picture's name from the moment of the import: 2026-12-20-150312, then -2, -3, ... for a
// further picture of the same second.
std::string PictureName(const std::string& folder, const LocalTime& t, int n,
                        const std::string& extension) {
    char stem[64];
    std::snprintf(stem, sizeof stem, "%04d-%02d-%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    // The folder is joined as it stands, so it must end in a slash already. With n = 1 there is no
    // suffix; n = 2 gives 2026-12-20-150312-2.png.
    return folder + stem + (n > 1 ? "-" + std::to_string(n) : std::string()) + extension;
}

// Writes bytes under the first name of the second that no file has; never replaces one. The
// name written, or empty with error set.
std::string WriteNewPicture(const std::string& folder, const LocalTime& t,
                            const std::string& extension, const QByteArray& bytes, int& error) {
    // Only a name already taken leads to the next n; another error ends the search. After 9999
    // taken names the result is empty with error still EEXIST. A success on a later try also
    // leaves EEXIST in error, so callers must test the returned name.
    for (int n = 1; n < 10000; ++n) {
        const std::string path = PictureName(folder, t, n, extension);
        AtomicFileWriter writer;
        if (writer.CreateNew(path) &&
            writer.Write(bytes.constData(), static_cast<std::size_t>(bytes.size())) &&
            writer.Commit())
            return path;
        writer.Abort();
        // EIO stands in when the writer gives no error number, so the caller's message never
        // explains a failure with the text for error 0.
        error = writer.GetError() ? writer.GetError() : EIO;
        if (error != EEXIST)
            return std::string();
    }
    return std::string();
}

// A measurement taken, held with its display settings as they were at its import, and the
// view that draws it.
struct HeldMeasurement {
    CQeltPrintDoc doc;
    CQeltPrintView view;
};

// The picture of a measurement, named by the moment of its import, still to be made. Only the
// measurement is held while it waits, never its picture: it is drawn at each try, so that a run
// that waits out a long outage grows by the measurements' lines, not by their pictures, and a
// drawing that fails waits like a write that fails. A folder that went since is made again (one
// level, as at the start) before each try.
class PictureOutput : public WatchOutput {
public:
    PictureOutput(std::unique_ptr<HeldMeasurement> measurement, const std::string& folder,
                  const LocalTime& importedAt, ExportFormat format, bool printingLayout,
                  const std::string& extension)
        : m_measurement(std::move(measurement)),
          m_folder(folder),
          m_importedAt(importedAt),
          m_format(format),
          m_printingLayout(printingLayout),
          m_extension(extension) {}

    int Put(std::string& why) override {
        const std::string name = PrintableName(PictureName(m_folder, m_importedAt, 1, m_extension));
        QByteArray bytes;
        if (!RenderPicture(m_measurement->view, m_format, m_printingLayout, bytes)) {
            why = name + ": the picture could not be made";
            return 0;
        }
        int error = 0;
        std::string path;
        if (!IsFolder(m_folder) && ::mkdir(m_folder.c_str(), 0777) != 0 && errno != EEXIST)
            error = errno;
        else
            path = WriteNewPicture(m_folder, m_importedAt, m_extension, bytes, error);
        if (path.empty()) {
            why = name + ": cannot be written: " + FileErrorText(error ? error : EIO);
            return 0;
        }
        // With a reference its verdict follows the name (": fail, -4.2 dB at 12,600 Hz"), so that
        // a line of units can be filed and sorted unattended.
        WriteReportLine(PrintableName(path) + VerdictSuffix(m_measurement->doc));
        return 1;
    }

private:
    std::unique_ptr<HeldMeasurement> m_measurement;
    std::string m_folder;
    LocalTime m_importedAt;
    ExportFormat m_format;
    bool m_printingLayout;
    std::string m_extension;
};

const char* SignalName(int signo) {
    switch (signo) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}

}  // namespace

int RunWatchExport(const ProgramOptions& options) {
    const bool printingLayout = options.layout != "screen";
    const ExportFormatEntry* entry = options.format.empty()
                                         ? ExportFormatEntryOf(kDefaultFolderFormat)
                                         : ExportFormatNamed(options.format);
    const std::string extension = entry->extension;
    const ExportFormat format = entry->format;
    if (!entry->screenLayout && !printingLayout) {
        std::fprintf(stderr, "qeltprint: %s\n%s", ScreenLayoutRefusal(*entry).c_str(), kTryHelp);
        return kBadArguments;
    }
    std::string folder = options.output;
    if (folder.empty() || (!IsFolder(folder) && folder.back() != '/')) {
        std::fprintf(stderr, "qeltprint: %s: --watch --export writes into a folder (FOLDER/)\n%s",
                     PrintableName(folder).c_str(), kTryHelp);
        return kBadArguments;
    }
    if (folder.back() != '/')
        folder += '/';
    if (!IsFolder(folder) && ::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "qeltprint: %s: the folder cannot be made: %s\n",
                     PrintableName(folder).c_str(), std::strerror(errno));
        return kNotWritten;
    }

    // Before Qt makes any thread of its own, so that none of them takes the signals.
    StopSignals stop;
    IgnoreBrokenPipe();
    const HeadlessGuiApplication app;

    const std::string watched = ConfiguredNewDataPath();
    MeasurementWatch watch(watched, WatchSettleMs());
    watch.StartFromWhatIsThere(MonotonicMs());
    std::fprintf(stderr, "qeltprint: watching %s%s; pictures go to %s; Ctrl+C or SIGTERM ends it\n",
                 PrintableName(watched).c_str(),
                 watch.Polling() ? " (looked at once a second)" : "",
                 PrintableName(folder).c_str());

    WatchOutputs outputs;
    RunWatchLoop(
        watch, stop.Fd(),
        [&](std::vector<std::string>& taken, std::unique_ptr<WatchOutput>& output) {
            auto measurement = std::make_unique<HeldMeasurement>();
            CQeltPrintDoc& doc = measurement->doc;
            doc.m_saveSettingsOnClose = 0;
            measurement->view.SetDocument(&doc);
            const LocalTime importedAt = GetLocalTime();
            doc.OnNewDocument();
            if (!doc.IsDataValid())
                return false;
            for (int i = 0; i < CQeltPrintDoc::kPointCount; ++i) taken.push_back(doc.GetLine(i));
            measurement->view.OnInitialUpdate();
            output = std::make_unique<PictureOutput>(std::move(measurement), folder, importedAt,
                                                     format, printingLayout, extension);
            return true;
        },
        outputs);
    const int written = outputs.Done();
    const std::size_t unwritten = outputs.Waiting();
    std::fprintf(stderr, "qeltprint: ended by %s; %d picture%s written",
                 SignalName(stop.Received()), written, written == 1 ? "" : "s");
    if (unwritten)
        std::fprintf(stderr, ", %zu never written", unwritten);
    std::fprintf(stderr, "\n");
    return unwritten ? kNotWritten : 0;
}
