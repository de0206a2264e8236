// SPDX-License-Identifier: MIT
// The measurement watch on a clock of the harness's own: the input is a script of what the unit
// and the driver do to a real file (rewrite it in place or by a rename, halve it, grow it,
// remove it, touch it, write any bytes, take or pass over what is ready), with the folder's
// events or with the poll. After each step the watch is left to settle; it must then hold a
// measurement ready exactly when the file holds a complete one (251 data lines, as the import
// reads them) that is not the one taken last, with the file's own lines, and nothing after the
// driver passed one over until the file changes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/measurement_watch.h"
#include "fuzz_support.h"
#include "os/file_watch.h"

namespace {

const int kSettle = MeasurementWatch::kSettleMs;
const int kPoll = MeasurementWatch::kPollMs;

// Reads the script's bytes in order; zeros once they are used up.
class Script {
public:
    Script(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Done() const { return m_at >= m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::string Bytes(size_t n) {
        std::string out;
        while (n-- > 0 && m_at < m_size) out += static_cast<char>(m_data[m_at++]);
        return out;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// A measurement of 251 lines whose values the seed sets; seed 0..255.
std::string Measurement(int seed) {
    std::string out;
    char line[48];
    for (int k = 0; k < 251; ++k) {
        std::snprintf(line, sizeof line, "%d,%d.%02d\r\n", 1000 + 40 * k, -(seed + k) % 90,
                      (seed * 7 + k) % 100);
        out += line;
    }
    return out;
}

std::string Read(const std::string& path) {
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return out;
}

// In place, as a unit that opens its file with O_TRUNC writes it.
void WriteInPlace(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Script script(data, size);
    const std::string path = FuzzFolder() + "qelt.csv";
    const std::string temp = FuzzFolder() + "qelt.tmp";
    ::unlink(path.c_str());
    ::unlink(temp.c_str());
    const bool polling = script.Byte() & 1;
    FailInotifyForTests(polling);
    std::int64_t now = 1000000;
    // Each write of the unit gets times of its own, a second apart, as its measurements come:
    // the poll tells them apart by them.
    std::int64_t second = 1700000000;
    const auto stamp = [&]() {
        const struct timespec times[2] = {{++second, 0}, {second, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    };

    MeasurementWatch watch(path, kSettle, kPoll);
    if (script.Byte() & 1) {
        WriteInPlace(path, Measurement(0));
        stamp();
    }
    watch.StartFromWhatIsThere(now);
    std::vector<std::string> taken;
    ReadMeasurementLines(path, taken);
    bool passedOver = false;  // the driver let the ready one go; nothing until a change

    for (int steps = 0; steps < 48 && !script.Done(); ++steps) {
        const uint8_t op = script.Byte();
        bool changed = true;
        switch (op % 9) {
            case 0:
                WriteInPlace(path, Measurement(script.Byte()));
                break;
            case 1:
                WriteInPlace(temp, Measurement(script.Byte()));
                FUZZ_CHECK(::rename(temp.c_str(), path.c_str()) == 0);
                break;
            case 2: {
                const std::string old = Read(path);
                changed = !old.empty() && ::truncate(path.c_str(), old.size() / 2) == 0;
                break;
            }
            case 3: {
                // A writer that opens the file, even one that then writes nothing, is a change:
                // its close says that it is done with the file.
                const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
                changed = fd >= 0;
                if (fd >= 0) {
                    const std::string more = script.Bytes(script.Byte() % 64);
                    FUZZ_CHECK(::write(fd, more.data(), more.size()) ==
                               static_cast<ssize_t>(more.size()));
                    ::close(fd);
                }
                break;
            }
            case 4:
                changed = ::unlink(path.c_str()) == 0;
                break;
            case 5: {
                std::string again;
                for (const std::string& line : taken) again += line + "\r\n";
                WriteInPlace(path, again);
                break;
            }
            case 6:
                changed = ::access(path.c_str(), F_OK) == 0;
                break;
            case 7:
                WriteInPlace(path, script.Bytes(script.Byte() * 32u));
                break;
            case 8:
                changed = false;
                if (watch.Ready()) {
                    if (script.Byte() & 1) {
                        taken = watch.ReadyLines();
                        watch.Taken(taken);
                    } else {
                        watch.NotTaken();
                        passedOver = true;
                    }
                }
                break;
        }
        if (changed) {
            if (::access(path.c_str(), F_OK) == 0)
                stamp();
            passedOver = false;
        }
        // Left to settle: the events or the poll are seen and the quiet time has passed.
        const std::int64_t until = now + kPoll + 2 * kSettle;
        watch.Step(now);
        for (;;) {
            const int wait = watch.TimeoutMs(now);
            if (wait < 0 || now + wait > until)
                break;
            now += wait > 0 ? wait : 1;
            watch.Step(now);
        }
        now = until;
        watch.Step(now);

        std::vector<std::string> lines;
        const bool complete = ReadMeasurementLines(path, lines);
        const bool expected = complete && lines != taken && !passedOver;
        FUZZ_CHECK(watch.Ready() == expected);
        if (expected)
            FUZZ_CHECK(watch.ReadyLines() == lines);
    }
    FailInotifyForTests(false);
    return 0;
}
