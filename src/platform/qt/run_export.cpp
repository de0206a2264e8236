#include <unistd.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <cstdio>
#include <string>

#include "document/qelt_print_doc.h"
#include "platform/file.h"
#include "platform/qt/export_render.h"
#include "platform/qt/program.h"
#include "view/qelt_print_view.h"

namespace {

// Why FILE could not be imported, for a one-line message.
std::string ImportFailure(const std::string& path, const CQeltPrintDoc& doc) {
    if (::access(path.c_str(), F_OK) != 0)
        return "no such file";
    FileImage image;
    if (!ReadWholeFile(path, image))
        return "cannot be read";
    // The import stops at the first missing or empty line; the lines before it were stored.
    return "data line " + std::to_string(doc.GetPointCount() + 1) + " is missing or empty";
}

// Qt's own notes (an unset runtime folder, font configuration) are not the export's to report;
// its stderr carries only the program's messages and Qt's real failures.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "qeltprint: %s\n", message.toLocal8Bit().constData());
}

int WriteOutput(const std::string& path, const QByteArray& bytes) {
    AtomicFileWriter writer;
    if (!writer.Create(path))
        return 0;
    if (!writer.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()))) {
        writer.Abort();
        return 0;
    }
    return writer.Commit();
}

}  // namespace

int RunExport(const ProgramOptions& options) {
    const ExportFormat format = ExportFormatOf(options.output);
    const bool printingLayout = options.layout != "screen";
    if (format == ExportFormat::kUnknown) {
        std::fprintf(stderr, "qeltprint: %s: the output must end in .pdf, .png or .svg\n%s",
                     options.output.c_str(), UsageText().c_str());
        return 1;
    }
    if (format == ExportFormat::kPdf && !printingLayout) {
        std::fprintf(stderr, "qeltprint: --layout screen makes a .png or .svg file, not a .pdf\n%s",
                     UsageText().c_str());
        return 1;
    }

    // No display is needed: without a platform of the caller's choice, draw offscreen.
    qInstallMessageHandler(QuietQtMessages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "qeltprint";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    CQeltPrintDoc doc;
    // The export reads the settings and leaves the file as it found it.
    doc.m_saveSettingsOnClose = 0;
    CQeltPrintView view;
    view.SetDocument(&doc);
    if (!options.file.empty()) {
        // As the view's open does: import, then the scale and the record from the new data.
        if (!doc.ImportDataFile(options.file)) {
            std::fprintf(stderr, "qeltprint: %s: %s\n", options.file.c_str(),
                         ImportFailure(options.file, doc).c_str());
            return 2;
        }
    } else {
        // As at start-up: the configured QELT output file as new data.
        doc.OnNewDocument();
    }
    view.OnInitialUpdate();

    QByteArray bytes;
    if (!RenderPicture(view, format, printingLayout, bytes)) {
        std::fprintf(stderr, "qeltprint: %s: the picture could not be made\n",
                     options.output.c_str());
        return 3;
    }
    if (!WriteOutput(options.output, bytes)) {
        std::fprintf(stderr, "qeltprint: %s: cannot be written\n", options.output.c_str());
        return 3;
    }
    return 0;
}
