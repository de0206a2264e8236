// SPDX-License-Identifier: MIT
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QIODevice>
#include <QString>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/import_check.h"
#include "app/reference_run.h"
#include "document/qelt_print_doc.h"
#include "os/export_formats.h"
#include "os/file.h"
#include "os/file_identity.h"
#include "os/memory_room.h"
#include "os/progress_line.h"
#include "program/headless_qt.h"
#include "program/program.h"
#include "qt/draw/export_render.h"
#include "qt/draw/fonts.h"
#include "text/printable_name.h"
#include "view/qelt_print_view.h"

namespace {

const int kDone = 0;
const int kNotImported = 2;
const int kNotWritten = 3;

// 0 when the picture is written, else the error of the first call that failed. A deferred sync
// leaves the picture's durability to the end of the run.
int WriteOutput(const std::string& path, const QByteArray& bytes, bool deferSync) {
    AtomicFileWriter writer;
    writer.DeferSync(deferSync);
    int written = writer.Create(path);
    if (written && !writer.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()))) {
        writer.Abort();
        written = 0;
    }
    if (written && writer.Commit())
        return 0;
    return writer.GetError() ? writer.GetError() : EIO;
}

// The PDF writer's device: the bytes go on to the file writer's temporary file as they come, in
// pieces large enough to keep the system calls few, so a book of many pages never lies whole in
// memory. A failing write is kept for the end rather than told to the PDF writer: the run then
// reports the file's error, as one that wrote the whole file at once would.
class WriterDevice : public QIODevice {
public:
    explicit WriterDevice(AtomicFileWriter& writer, bool writable)
        : m_writer(writer), m_writable(writable) {
        open(QIODevice::WriteOnly);
    }
    // Writes what is held. 1 when every byte reached the writer.
    int Flush() {
        if (!m_held.empty() && m_writable && !m_writeFailed &&
            !m_writer.Write(m_held.data(), m_held.size()))
            m_writeFailed = true;
        m_held.clear();
        return m_writable && !m_writeFailed;
    }
    bool isSequential() const override { return false; }
    // Only forwards: the PDF writer counts its own offsets and never goes back.
    bool seek(qint64 at) override { return at == pos() && QIODevice::seek(at); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 n) override {
        m_held.append(data, static_cast<std::size_t>(n));
        if (m_held.size() >= kPiece)
            Flush();
        return n;
    }

private:
    static constexpr std::size_t kPiece = 1 << 16;
    AtomicFileWriter& m_writer;
    bool m_writable;
    bool m_writeFailed = false;
    std::string m_held;
};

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

// The verdicts go to stdout, one line a measurement, unless the picture goes there.
std::FILE* g_verdictOut = stdout;
bool g_outOfTolerance = false;

// The input imported, or null with why in failure when it cannot be imported.
std::unique_ptr<Measurement> Import(const Input& input, std::string& failure) {
    auto m = std::make_unique<Measurement>();
    if (!ImportRunInput(m->doc, input)) {
        failure = ImportFailureText(input, m->doc);
        return nullptr;
    }
    if (SayVerdict(m->doc, input.path, g_verdictOut))
        g_outOfTolerance = true;
    m->view.OnInitialUpdate();
    return m;
}

// The input imported, or null, with a message, when it cannot be imported.
std::unique_ptr<Measurement> Import(const Input& input, ProgressLine& progress) {
    std::string failure;
    std::unique_ptr<Measurement> m = Import(input, failure);
    if (!m) {
        progress.Clear();
        std::fprintf(stderr, "qeltprint: %s\n", failure.c_str());
    }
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

// The output folder as the pictures need it: there already, or made now (one level, as mkdir
// makes it) when the folder it goes in exists. 0, with made set when it was made, or an errno
// value.
int ReadyFolder(const std::string& folder, bool& made) {
    made = false;
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT)
        return errno;
    if (::mkdir(folder.c_str(), 0777) != 0)
        return errno;
    made = true;
    return 0;
}

// Which input of the run an output would replace, or nullptr: a picture never takes the place
// of a measurement, of the QELT output file the next import reads, or of the settings. Each
// file's identity is worked out once, and each output is looked up among the inputs', so a run
// of many files costs a few system calls a file.
class Inputs {
public:
    Inputs(const std::vector<Input>& inputs, const CQeltPrintDoc& doc)
        : m_qelt(FileIdentityOf(doc.Current().dataPath)), m_ini(FileIdentityOf(doc.GetIniPath())) {
        for (const Input& input : inputs)
            if (!input.configured)
                m_files.insert(FileIdentityOf(input.path));
    }
    const char* At(const std::string& output) const {
        const FileIdentity id = FileIdentityOf(output);
        if (!id.known)
            return nullptr;
        if (m_files.count(id))
            return "the same file as FILE";
        if (Same(id, m_qelt))
            return "the QELT output file of the settings";
        if (Same(id, m_ini))
            return "the settings file";
        return nullptr;
    }

private:
    static bool Same(const FileIdentity& a, const FileIdentity& b) {
        return a.known && b.known && !(a < b) && !(b < a);
    }
    std::set<FileIdentity> m_files;
    FileIdentity m_qelt, m_ini;
};

// Every FILE as a page of one PDF, in order; the files that cannot be imported are left out.
// The pages go to the output's temporary file as they are drawn, which takes the output's place
// only once the book is whole.
int ExportBook(const std::vector<Input>& files, const std::string& output) {
    AtomicFileWriter writer;
    // An output that cannot be written is told after the pages, as when the book was written at
    // once: the messages of the files come first, and without a page nothing is said.
    const bool writable = writer.Create(output);
    WriterDevice device(writer, writable);
    PdfPages pages(device);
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
    if (pages.PageCount() == 0 && drawn) {
        writer.Abort();
        return status;
    }
    if (!pages.Finish()) {
        writer.Abort();
        Say(progress, output, "the picture could not be made");
        return kNotWritten;
    }
    if (!device.Flush() || !writer.Commit()) {
        writer.Abort();
        Say(progress, output, WriteFailure(output, writer.GetError() ? writer.GetError() : EIO));
        return kNotWritten;
    }
    return status;
}

// One FILE of a folder export on its way: imported on the main thread, drawn and written on
// any, told on the main thread again, in the order given.
struct Picture {
    std::unique_ptr<Measurement> m;
    const std::string* output = nullptr;
    std::string importFailure;
    bool made = false;
    int writeError = 0;
    // The file system the picture went to, which the run makes durable at its end.
    bool written = false;
    dev_t device = 0;
    bool ready = false;
};

// Draws the picture and writes it. In a folder export the write waits for no disk: the run
// makes its pictures durable together once they are all written (SyncWritten), and each still
// takes its name only once it is whole.
void MakePicture(Picture& p, ExportFormat format, bool printingLayout, double screenDpi,
                 bool deferSync) {
    QByteArray bytes;
    p.made = RenderPicture(p.m->view, format, printingLayout, bytes, screenDpi) == 1;
    // The measurement is done with.
    p.m.reset();
    if (!p.made)
        return;
    p.writeError = WriteOutput(*p.output, bytes, deferSync);
    struct stat st;
    if (p.writeError == 0 && ::stat(p.output->c_str(), &st) == 0) {
        p.written = true;
        p.device = st.st_dev;
    }
}

// Draws and writes the pictures handed to it on threads of its own: as many as it was asked
// for, or as many as the system would make (none, at a limit of processes).
class Painters {
public:
    Painters(int count, ExportFormat format, bool printingLayout, double screenDpi)
        : m_format(format), m_printingLayout(printingLayout), m_screenDpi(screenDpi) {
        for (int i = 0; i < count; ++i) {
            try {
                m_threads.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                // The run goes on with the threads it has, or on the main thread alone.
                break;
            }
        }
    }
    ~Painters() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads) t.join();
    }
    std::size_t Count() const { return m_threads.size(); }
    void Draw(Picture& p) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(&p);
        }
        m_wake.notify_one();
    }
    void WaitFor(Picture& p) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_finished.wait(lock, [&p] { return p.ready; });
    }

private:
    void Work() {
        for (;;) {
            Picture* p;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
                if (m_queue.empty())
                    return;
                p = m_queue.front();
                m_queue.pop_front();
            }
            MakePicture(*p, m_format, m_printingLayout, m_screenDpi, true);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                p->ready = true;
            }
            m_finished.notify_all();
        }
    }

    ExportFormat m_format;
    bool m_printingLayout;
    double m_screenDpi;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_finished;
    std::deque<Picture*> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

// What one painter takes beside the main thread, measured on page PNGs: the address space of
// its stack, its allocator's arena (64 MiB) and its drawing, and the memory it keeps resident.
// The reserve is what the main thread's own drawing and the imports may still map.
const WorkerCost kPainterCost = {96ull << 20, 16ull << 20};
const std::uint64_t kMainThreadReserve = 64ull << 20;

// How many pictures are drawn at once: as many as the jobs asked, as the files, and as
// the memory the run may use holds.
std::size_t PicturesInFlight(int jobs, std::size_t files) {
    if (jobs <= 1 || files <= 1)
        return 1;
    const int asked =
        static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(jobs), files));
    return static_cast<std::size_t>(
        WorkersThatFit(asked, MemoryRoomNow(), kPainterCost, kMainThreadReserve));
}

// Makes the written pictures durable: one sync of each file system they went to, and of the
// output folder's. 0, or the error of the first that failed, with the path it was asked for.
int SyncWritten(const std::map<dev_t, std::string>& written, std::string& failed) {
    for (const auto& fileSystem : written) {
        if (const int error = SyncFileSystemOf(fileSystem.second)) {
            failed = fileSystem.second;
            return error;
        }
    }
    return 0;
}

// Each FILE (or the configured one) as a picture of its own at its output path, in folder when
// it is given (a folder export), else alone. With more than one job the pictures are drawn and
// written on as many threads as the jobs, the memory and the system allow, at most that many
// drawn at once; the messages, the statuses and the files are those of a run that draws one
// after another. A folder export gives its status only once every picture is durable.
int ExportPictures(const std::vector<Input>& files, const std::vector<std::string>& outputs,
                   const std::string* folder, ExportFormat format, bool printingLayout, int jobs) {
    ProgressLine progress(files.size(), stderr, ::isatty(2) == 1);
    int status = kDone;
    // The files imported ahead, being drawn, or drawn and written and waiting for their turn to
    // be told; the painters go before the pictures they hold.
    std::vector<Picture> onTheWay;
    // At most this many pictures are drawn at once, each by a painter of its own.
    const std::size_t drawn = PicturesInFlight(jobs, files.size());
    std::unique_ptr<Painters> painters;
    // The screen the labels are sized for is asked for here, on the main thread.
    const double screenDpi = ScreenLogicalDpiY();
    if (drawn > 1) {
        painters =
            std::make_unique<Painters>(static_cast<int>(drawn), format, printingLayout, screenDpi);
        if (painters->Count() == 0)
            painters.reset();
    }
    // A picture that waits for its turn holds no more than its message, so there are a few on
    // their way for each painter: a painter that the machine's other work holds up then keeps
    // back only its own picture, not the others'.
    const std::size_t kAheadForEachPainter = 4;
    onTheWay.resize(painters ? std::min(files.size(), painters->Count() * kAheadForEachPainter)
                             : 1);
    std::map<dev_t, std::string> written;
    struct stat st;
    if (folder && ::stat(folder->c_str(), &st) == 0)
        written.emplace(st.st_dev, *folder);
    std::size_t imported = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Keep the painters busy: the next files are imported while this one is drawn.
        for (; imported < files.size() && imported < i + onTheWay.size(); ++imported) {
            Picture& p = onTheWay[imported % onTheWay.size()];
            p = Picture();
            p.output = &outputs[imported];
            p.m = Import(files[imported], p.importFailure);
            if (!p.m)
                p.ready = true;
            else if (painters)
                painters->Draw(p);
        }
        Picture& p = onTheWay[i % onTheWay.size()];
        if (painters)
            painters->WaitFor(p);
        else if (p.m)
            MakePicture(p, format, printingLayout, screenDpi, folder != nullptr);
        if (!p.importFailure.empty()) {
            progress.Clear();
            std::fprintf(stderr, "qeltprint: %s\n", p.importFailure.c_str());
            if (status == kDone)
                status = kNotImported;
        } else if (!p.made) {
            Say(progress, outputs[i], "the picture could not be made");
            status = kNotWritten;
        } else if (p.writeError) {
            Say(progress, outputs[i], WriteFailure(outputs[i], p.writeError));
            status = kNotWritten;
        } else if (p.written) {
            written.emplace(p.device, outputs[i]);
        }
        progress.Done(i + 1);
    }
    std::string failed;
    if (const int error = SyncWritten(written, failed)) {
        Say(progress, failed, WriteFailure(failed, error));
        status = kNotWritten;
    }
    return status;
}

// Every byte to standard output. 0, or the errno value of the write that failed.
int WriteToStandardOutput(const QByteArray& bytes) {
    const char* at = bytes.constData();
    std::size_t left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t n = ::write(1, at, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        at += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

// The picture, or for a format of pages every FILE as a page of it, to standard output, written
// once it is whole: a pipe cannot take back half a file.
int ExportToStdout(const std::vector<Input>& files, const ExportFormatEntry& format,
                   bool printingLayout) {
    ProgressLine progress(files.size(), stderr, ::isatty(2) == 1);
    const auto notMade = [&progress] {
        Say(progress, "-", "the picture could not be made");
        return kNotWritten;
    };
    QByteArray bytes;
    int status = kDone;
    if (format.pages) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        PdfPages pages(buffer);
        for (std::size_t i = 0; i < files.size(); ++i) {
            const std::unique_ptr<Measurement> m = Import(files[i], progress);
            if (!m)
                status = kNotImported;
            else if (!pages.Add(m->view))
                return notMade();
            progress.Done(i + 1);
        }
        if (pages.PageCount() == 0)
            return status;
        if (!pages.Finish())
            return notMade();
    } else {
        const std::unique_ptr<Measurement> m = Import(files.front(), progress);
        if (!m)
            return kNotImported;
        if (RenderPicture(m->view, format.format, printingLayout, bytes) != 1)
            return notMade();
    }
    if (const int error = WriteToStandardOutput(bytes)) {
        Say(progress, "-", "cannot be written: " + FileErrorText(error));
        return kNotWritten;
    }
    return status;
}

int ExportRun(const ProgramOptions& options);

}  // namespace

int RunExport(const ProgramOptions& options) {
    g_verdictOut = options.output == "-" ? stderr : stdout;
    const int status = ExportRun(options);
    return status == kDone && g_outOfTolerance ? kOutOfTolerance : status;
}

namespace {

int ExportRun(const ProgramOptions& options) {
    const bool toStdout = options.output == "-";
    const bool toFolder = !toStdout && IsFolder(options.output);
    const bool printingLayout = options.layout != "screen";
    const ExportFormatEntry* named =
        options.format.empty() ? nullptr : ExportFormatNamed(options.format);
    const ExportFormatEntry* entry =
        toFolder   ? (named ? named : ExportFormatEntryOf(kDefaultFolderFormat))
        : toStdout ? named
                   : ExportFormatEntryOf(ExportFormatOf(options.output));
    if (toStdout && !named)
        return Refuse("--export - writes to standard output, whose format --format names (" +
                      FormatList(FormatFilter::kAll, false) + ")");
    if (!toFolder && !toStdout && !options.format.empty())
        return Refuse("--format goes with an output folder; a file's extension names its format");
    if (!entry)
        return Refuse(PrintableName(options.output) + ": the output must end in " +
                      FormatList(FormatFilter::kAll, true));
    if (!entry->screenLayout && !printingLayout)
        return Refuse(ScreenLayoutRefusal(*entry));
    if (!toFolder && options.files.size() > 1 && !entry->pages)
        return Refuse("several files make one " + FormatList(FormatFilter::kPages, true) +
                      ", or pictures in a folder");
    if (!toFolder && options.jobs > 0)
        return Refuse("-j goes with an output folder");
    const ExportFormat format = entry->format;
    const std::string extension = toFolder ? entry->extension : std::string();
    TakeStreamInputs(options.files);

    // An SVG is written without Qt's GUI: without the application, nothing loads the platform
    // plugin or starts fontconfig (which Qt's font database does even when it is only torn down).
    std::optional<HeadlessGuiApplication> app;
    if (entry->qtPainter)
        app.emplace();

    // The settings as the imports will read them: the QELT output file and the settings file.
    const Measurement settings;
    std::vector<Input> files;
    for (const std::string& file : options.files) files.push_back({file, false});
    if (files.empty())
        files.push_back({settings.doc.Current().dataPath, true});

    if (toStdout)
        return ExportToStdout(files, *entry, printingLayout);
    std::vector<std::string> outputs;
    bool folderMade = false;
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
        // Made before the outputs are matched with the inputs, so that a name still to come in
        // it is matched as the file it will be.
        if (const int error = ReadyFolder(options.output, folderMade)) {
            std::fprintf(stderr, "qeltprint: %s: the folder cannot be made: %s\n",
                         PrintableName(options.output).c_str(), std::strerror(error));
            return kNotWritten;
        }
    }
    const Inputs inputs(files, settings.doc);
    for (const std::string& output : outputs) {
        if (const char* input = inputs.At(output)) {
            std::fprintf(stderr, "qeltprint: %s: is %s; it is not replaced\n",
                         PrintableName(output).c_str(), input);
            // A refused run leaves nothing behind, not even the folder it made.
            if (folderMade)
                ::rmdir(options.output.c_str());
            return kNotWritten;
        }
    }

    if (!toFolder && entry->pages)
        return ExportBook(files, options.output);
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    const int jobs = options.jobs > 0 ? options.jobs : online > 0 ? static_cast<int>(online) : 1;
    return ExportPictures(files, outputs, toFolder ? &options.output : nullptr, format,
                          printingLayout, toFolder ? jobs : 1);
}

}  // namespace
