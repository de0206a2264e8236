// SPDX-License-Identifier: MIT
// Import of a measurement whose file goes on far beyond its lines (a hole up to its length, as a
// wrong data path to a disk image or a log gives): time per import and the process's peak
// memory so far. The cost must not grow with the file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "document/qelt_print_doc.h"
#include "os/cmdline.h"

namespace {

const std::string kExample = std::string(QELT_EXAMPLES) + "/qelt_data.csv";

// The example's lines, then a hole up to size bytes; the path, or empty on failure.
std::string SparseCopy(long long size) {
    const char* base = ::getenv("TMPDIR");
    std::string path = std::string(base && *base ? base : "/tmp") + "/qelt-bench-XXXXXX";
    const int fd = ::mkstemp(&path[0]);
    const int in = ::open(kExample.c_str(), O_RDONLY);
    char buf[8192];
    ssize_t n = in >= 0 ? ::read(in, buf, sizeof buf) : -1;
    const bool ok = fd >= 0 && n > 0 && ::write(fd, buf, static_cast<std::size_t>(n)) == n &&
                    ::ftruncate(fd, size > n ? size : n) == 0;
    if (in >= 0)
        ::close(in);
    if (fd >= 0)
        ::close(fd);
    return ok ? path : std::string();
}

double PeakMegabytes() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    char line[256];
    long kb = 0;
    while (f && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kb = std::strtol(line + 6, nullptr, 10);
    if (f)
        std::fclose(f);
    return kb / 1024.0;
}

void BM_ImportOfFileSize(benchmark::State& state) {
    SetProcessCommandLine(std::string());
    const std::string path = SparseCopy(state.range(0));
    if (path.empty()) {
        state.SkipWithError("no file could be made");
        return;
    }
    CQeltPrintDoc doc;
    for (auto _ : state) {
        if (!doc.ImportDataFile(path))
            state.SkipWithError("the measurement did not import");
    }
    ::unlink(path.c_str());
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ImportOfFileSize)
    ->Arg(0)
    ->Arg(200LL << 20)
    ->Arg(2000000000LL)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
