#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/import_check.h"
#include "document/qelt_print_doc.h"
#include "os/file.h"
#include "os/file_identity.h"
#include "os/progress_line.h"
#include "program/program.h"
#include "qt/draw/export_render.h"
#include "text/printable_name.h"
#include "view/qelt_print_view.h"

namespace {

const int kDone = 0;
const int kNotImported = 2;
const int kNotWritten = 3;

// Qt's own notes (an unset runtime folder, font configuration) are not the export's to report;
// its stderr carries only the program's messages and Qt's real failures.
// Qt's fatal messages (a platform plugin that cannot be loaded when memory is short, say) end
// the export as a picture that could not be made, not as an abort.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "qeltprint: %s\n", PrintableName(message.toStdString()).c_str());
    if (type == QtFatalMsg) {
        std::fflush(stderr);
        ::_exit(kNotWritten);
    }
}

// 0 when the picture is written, else the error of the first call that failed.
int WriteOutput(const std::string& path, const QByteArray& bytes) {
    AtomicFileWriter writer;
    int written = writer.Create(path);
    if (written && !writer.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()))) {
        writer.Abort();
        written = 0;
    }
    if (written && writer.Commit())
        return 0;
    return writer.GetError() ? writer.GetError() : EIO;
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return (!path.empty() && path.back() == '/') ||
           (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

// The picture of FILE in a folder: its name without its extension, then the format's.
std::string PictureIn(const std::string& folder, const std::string& file, const char* extension) {
    std::string name = file.substr(file.rfind('/') == std::string::npos ? 0 : file.rfind('/') + 1);
    const std::string::size_type dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return folder + (folder.back() == '/' ? "" : "/") + name + extension;
}

// One measurement ready to draw: a document of its own (the settings read, never written) and
// its view.
struct Measurement {
    Measurement() {
        doc.m_saveSettingsOnClose = 0;
        view.SetDocument(&doc);
    }
    CQeltPrintDoc doc;
    CQeltPrintView view;
};

void Say(ProgressLine& progress, const std::string& path, const std::string& what) {
    progress.Clear();
    std::fprintf(stderr, "qeltprint: %s: %s\n", PrintableName(path).c_str(), what.c_str());
}

using Input = RunInput;

// The input imported, or null, with a message, when it cannot be imported.
std::unique_ptr<Measurement> Import(const Input& input, ProgressLine& progress) {
    auto m = std::make_unique<Measurement>();
    if (!ImportRunInput(m->doc, input)) {
        progress.Clear();
        std::fprintf(stderr, "qeltprint: %s\n", ImportFailureText(input, m->doc).c_str());
        return nullptr;
    }
    m->view.OnInitialUpdate();
    return m;
}

std::string WriteFailure(const std::string& path, int error) {
    if (IsPathTooLong(path))
        return "the name is too long";
    return std::string("cannot be written: ") + FileErrorText(error);
}

int Refuse(const std::string& why) {
    std::fprintf(stderr, "qeltprint: %s\n%s", why.c_str(), kTryHelp);
    return 1;
}

// Which input of the run an output would replace, or nullptr: a picture never takes the place
// of a measurement, of the QELT output file the next import reads, or of the settings.
const char* InputAt(const std::string& output, const std::vector<Input>& inputs,
                    const CQeltPrintDoc& doc) {
    for (const Input& input : inputs)
        if (!input.configured && IsSameFile(output, input.path))
            return "the same file as FILE";
    if (IsSameFile(output, doc.Current().dataPath))
        return "the QELT output file of the settings";
    if (IsSameFile(output, doc.GetIniPath()))
        return "the settings file";
    return nullptr;
}

// Every FILE as a page of one PDF, in order; the files that cannot be imported are left out.
int ExportBook(const std::vector<Input>& files, const std::string& output) {
    QByteArray bytes;
    PdfPages pages(bytes);
    ProgressLine progress(files.size(), stderr, ::isatty(2) == 1);
    int status = kDone;
    bool drawn = true;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::unique_ptr<Measurement> m = Import(files[i], progress);
        if (!m) {
            status = kNotImported;
        } else if (!pages.Add(m->view)) {
            drawn = false;
            break;
        }
        progress.Done(i + 1);
    }
    // Without a page only because no file imported, nothing is written; a page that could not
    // be drawn is a failure of its own, even the first.
    if (pages.PageCount() == 0 && drawn)
        return status;
    if (!pages.Finish()) {
        Say(progress, output, "the picture could not be made");
        return kNotWritten;
    }
    if (const int error = WriteOutput(output, bytes)) {
        Say(progress, output, WriteFailure(output, error));
        return kNotWritten;
    }
    return status;
}

// Each FILE (or the configured one) as a picture of its own at its output path.
int ExportPictures(const std::vector<Input>& files, const std::vector<std::string>& outputs,
                   ExportFormat format, bool printingLayout) {
    ProgressLine progress(files.size(), stderr, ::isatty(2) == 1);
    int status = kDone;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::unique_ptr<Measurement> m = Import(files[i], progress);
        QByteArray bytes;
        if (!m) {
            if (status == kDone)
                status = kNotImported;
        } else if (!RenderPicture(m->view, format, printingLayout, bytes)) {
            Say(progress, outputs[i], "the picture could not be made");
            status = kNotWritten;
        } else if (const int error = WriteOutput(outputs[i], bytes)) {
            Say(progress, outputs[i], WriteFailure(outputs[i], error));
            status = kNotWritten;
        }
        progress.Done(i + 1);
    }
    return status;
}

}  // namespace

int RunExport(const ProgramOptions& options) {
    const bool toFolder = IsFolder(options.output);
    const bool printingLayout = options.layout != "screen";
    const std::string extension =
        toFolder ? "." + (options.format.empty() ? std::string("png") : options.format)
                 : std::string();
    const ExportFormat format = ExportFormatOf(toFolder ? extension : options.output);
    if (!toFolder && !options.format.empty())
        return Refuse("--format goes with an output folder; a file's extension names its format");
    if (format == ExportFormat::kUnknown)
        return Refuse(PrintableName(options.output) +
                      ": the output must end in .pdf, .png or .svg");
    if (format == ExportFormat::kPdf && !printingLayout)
        return Refuse("--layout screen makes a .png or .svg file, not a .pdf");
    if (!toFolder && options.files.size() > 1 && format != ExportFormat::kPdf)
        return Refuse("several files make one .pdf, or pictures in a folder");

    // No display is needed, whatever platform the environment names: a display platform there
    // would only make the run fail where there is no display.
    qInstallMessageHandler(QuietQtMessages);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "qeltprint";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    // The settings as the imports will read them: the QELT output file and the settings file.
    const Measurement settings;
    std::vector<Input> files;
    for (const std::string& file : options.files) files.push_back({file, false});
    if (files.empty())
        files.push_back({settings.doc.Current().dataPath, true});

    std::vector<std::string> outputs;
    if (!toFolder) {
        outputs.push_back(options.output);
    } else {
        // Two files of one name would overwrite each other's picture: refused before any is
        // written.
        std::map<std::string, std::string> fileOf;
        for (const Input& file : files) {
            outputs.push_back(PictureIn(options.output, file.path, extension.c_str()));
            const auto taken = fileOf.emplace(outputs.back(), file.path);
            if (!taken.second && taken.first->second != file.path)
                return Refuse(PrintableName(taken.first->second) + " and " +
                              PrintableName(file.path) + " would both be written to " +
                              PrintableName(outputs.back()));
        }
    }
    for (const std::string& output : outputs) {
        if (const char* input = InputAt(output, files, settings.doc)) {
            std::fprintf(stderr, "qeltprint: %s: is %s; it is not replaced\n",
                         PrintableName(output).c_str(), input);
            return kNotWritten;
        }
    }

    if (!toFolder && format == ExportFormat::kPdf)
        return ExportBook(files, options.output);
    return ExportPictures(files, outputs, format, printingLayout);
}
