// SPDX-License-Identifier: MIT
// The input is a command line's arguments separated by 0 bytes (what an argv can hold), read by
// the option parser. A refusal is one line of text a terminal shows as it is, and a hint names
// one of the program's options. A run read is one the rest of the program can take as it is:
// an export has an OUT and a format of the format table, a count of jobs within its bounds,
// several FILEs only for an export that does not watch, and a window run hands on no more
// arguments than it was given. Shortening the first argument, when it is one of the long
// options, to any prefix of it reads the same, or is refused as a prefix that could be more
// than one option, that option among them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "os/export_formats.h"
#include "os/program_options.h"

namespace {

struct Reading {
    int result = 0;
    ProgramOptions options;
    std::string error;
};

Reading Read(const std::vector<std::string>& args) {
    Reading r;
    r.result = ParseProgramOptions(args, r.options, r.error);
    return r;
}

bool SameReading(const Reading& a, const Reading& b) {
    const ProgramOptions& x = a.options;
    const ProgramOptions& y = b.options;
    return a.result == b.result && a.error == b.error &&
           (a.result == 0 ||
            (x.mode == y.mode && x.output == y.output && x.layout == y.layout &&
             x.format == y.format && x.jobs == y.jobs && x.file == y.file && x.files == y.files &&
             x.watch == y.watch && x.windowArgs == y.windowArgs && x.qtArgs == y.qtArgs));
}

void CheckRefusal(const std::string& error) {
    FUZZ_CHECK(!error.empty());
    for (char c : error) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
    // A hint ends the line; without one the line ends with the quote around the option as given,
    // whatever that holds.
    const std::string hint = "; did you mean '";
    const std::size_t at = error.rfind(hint);
    if (at == std::string::npos || error.size() < 2 ||
        error.compare(error.size() - 2, 2, "'?") != 0)
        return;
    const std::string named = error.substr(at + hint.size());
    bool known = false;
    for (const std::string& o : KnownLongOptions()) known = known || named == o + "'?";
    FUZZ_CHECK(known);
}

void CheckRun(const std::vector<std::string>& args, const ProgramOptions& o) {
    FUZZ_CHECK(o.args == args);
    FUZZ_CHECK(o.layout == "print" || o.layout == "screen");
    FUZZ_CHECK(o.format.empty() || ExportFormatNamed(o.format));
    FUZZ_CHECK(o.jobs >= 0 && o.jobs <= 1024);
    FUZZ_CHECK(o.file == (o.files.empty() ? std::string() : o.files.front()));
    if (o.mode == ProgramOptions::kExport)
        FUZZ_CHECK(!o.output.empty());
    if (o.mode == ProgramOptions::kWindow || o.mode == ProgramOptions::kPrint)
        FUZZ_CHECK(o.jobs == 0 && o.format.empty() && o.layout == "print");
    if (o.files.size() > 1)
        FUZZ_CHECK(o.mode == ProgramOptions::kExport && !o.watch);
    if (o.mode == ProgramOptions::kWindow) {
        FUZZ_CHECK(o.windowArgs.size() + o.qtArgs.size() <= args.size());
        // Qt's options and values are a part of the arguments, in their order.
        std::size_t next = 0;
        for (const std::string& q : o.qtArgs) {
            while (next < args.size() && args[next] != q) ++next;
            FUZZ_CHECK(next < args.size());
            ++next;
        }
    } else {
        FUZZ_CHECK(o.windowArgs.empty() && o.qtArgs.empty());
    }
}

void CheckPrefixes(const std::vector<std::string>& args, const Reading& whole) {
    if (args.empty() || args[0].compare(0, 2, "--") != 0)
        return;
    const std::string first = args[0];
    const std::size_t eq = first.find('=');
    const std::string name = first.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : first.substr(eq);
    bool ours = false;
    for (const std::string& o : KnownLongOptions()) ours = ours || o == name;
    if (!ours)
        return;
    for (std::size_t n = 3; n < name.size(); ++n) {
        std::vector<std::string> shortened = args;
        shortened[0] = name.substr(0, n) + value;
        const Reading r = Read(shortened);
        if (SameReading(r, whole))
            continue;
        FUZZ_CHECK(r.result == 0);
        FUZZ_CHECK(r.error.compare(0, 9 + n, "option '" + name.substr(0, n) + "'") == 0);
        FUZZ_CHECK(r.error.find("is ambiguous; possibilities:") != std::string::npos);
        FUZZ_CHECK(r.error.find("'" + name + "'") != std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The kernel bounds an argument list; the parser's cost grows with it (and the near-miss
    // measure with each argument's length).
    if (size > 4096)
        return 0;
    std::vector<std::string> args;
    if (size > 0) {
        args.emplace_back();
        for (size_t i = 0; i < size; ++i) {
            if (data[i] == 0)
                args.emplace_back();
            else
                args.back() += static_cast<char>(data[i]);
        }
    }
    const Reading whole = Read(args);
    FUZZ_CHECK(whole.result == 0 || whole.result == 1);
    if (whole.result == 0)
        CheckRefusal(whole.error);
    else
        CheckRun(args, whole.options);
    CheckPrefixes(args, whole);
    return 0;
}
