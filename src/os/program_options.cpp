// SPDX-License-Identifier: MIT
// Written by hand rather than with getopt_long: a window run must pass over the flags it does
// not know (a desktop or a session manager adds its own, and Qt reads its own options with one
// dash), which getopt_long refuses or permutes; the strict runs read as getopt_long would.
#include "os/program_options.h"

#include <algorithm>
#include <cstdio>

#include "os/export_formats.h"
#include "text/printable_name.h"

const char kTryHelp[] = "Try 'qeltprint --help' for more information.\n";

namespace {

const LongOptionEntry kLongOptions[] = {
    {"--export", nullptr, "OUT", true, "render to OUT, a {formats} file, FOLDER/ or -"},
    {"--format", nullptr, "FORMAT", false, "{names}: the format of FOLDER/'s pictures or of -"},
    {"--help", "-h", nullptr, true, "show this help and exit"},
    {"--jobs", "-j", "N", false, "draw N pictures of FOLDER/ at once (default: the cores)"},
    {"--layout", nullptr, "LAYOUT", false, "print (the page, default) or screen ({screen} only)"},
    {"--print", "-p", nullptr, true, "print the page on the default printer, without a dialog"},
    {"--reference", nullptr, "REF", false, "compare each measurement with REF, a data file"},
    {"--tolerance", nullptr, "DB", false, "the band around REF: DB, or UPPER,LOWER (default 3)"},
    {"--version", nullptr, nullptr, true, "show the version and the licence and exit"},
    {"--watch", nullptr, nullptr, false, "take each new measurement of FILE as it comes"},
};

// Qt's own options, which Qt reads with one dash or two in a window run, and whether each takes
// the next argument as its value (as Qt 6 reads them; "-style=Fusion" holds its value).
struct QtOption {
    const char* name;
    bool value;
};
const QtOption kQtOptions[] = {
    {"display", true},
    {"dograb", false},
    {"geometry", true},
    {"icon", true},
    {"name", true},
    {"nograb", false},
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qdevel", false},
    {"qmljsdebugger", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"reverse", false},
    {"session", true},
    {"style", true},
    {"stylesheet", true},
    {"testability", false},
    {"title", true},
    {"visual", true},
    {"widgetcount", false},
};

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// What a "--name" (before any "=") stands for.
struct Resolved {
    const LongOptionEntry* ours = nullptr;  // one of the program's options
    const QtOption* qt = nullptr;           // one of Qt's, named in full
    std::vector<std::string> candidates;    // a prefix of several options, one of them ours
};

Resolved ResolveLong(const std::string& name) {
    Resolved r;
    for (const LongOptionEntry& o : kLongOptions)
        if (name == o.name) {
            r.ours = &o;
            return r;
        }
    for (const QtOption& q : kQtOptions)
        if (name.compare(2, std::string::npos, q.name) == 0) {
            r.qt = &q;
            return r;
        }
    if (name.size() <= 2)
        return r;
    std::vector<const LongOptionEntry*> ours;
    for (const LongOptionEntry& o : kLongOptions)
        if (StartsWith(o.name, name.c_str()))
            ours.push_back(&o);
    // Qt's options make a prefix ambiguous only when it could be one of ours as well: Qt itself
    // takes no prefixes, so a prefix of its options alone is no option at all.
    if (ours.empty())
        return r;
    for (const LongOptionEntry* o : ours) r.candidates.push_back(o->name);
    for (const QtOption& q : kQtOptions)
        if (StartsWith(q.name, name.c_str() + 2))
            r.candidates.push_back(std::string("--") + q.name);
    if (r.candidates.size() == 1) {
        r.ours = ours.front();
        r.candidates.clear();
    }
    return r;
}

// A Qt option spelled with one dash ("-style"), or null.
const QtOption* ShortQtOption(const std::string& arg) {
    if (arg.size() < 2 || arg[0] != '-' || arg[1] == '-')
        return nullptr;
    const std::string name = arg.substr(1, arg.find('=') - 1);
    for (const QtOption& q : kQtOptions)
        if (name == q.name)
            return &q;
    return nullptr;
}

// A Qt option in either spelling; with takesNext set when the next argument is its value.
const QtOption* QtOptionOf(const std::string& arg, bool& takesNext) {
    const QtOption* q = nullptr;
    if (StartsWith(arg, "--"))
        q = ResolveLong(arg.substr(0, arg.find('='))).qt;
    else
        q = ShortQtOption(arg);
    takesNext = q && q->value && arg.find('=') == std::string::npos;
    return q;
}

int Misuse(std::string& error, const std::string& reason) {
    error = reason;
    return 0;
}

int Ambiguous(std::string& error, const std::string& name, const Resolved& r) {
    std::string reason = "option '" + PrintableName(name) + "' is ambiguous; possibilities:";
    for (const std::string& c : r.candidates) reason += " '" + c + "'";
    return Misuse(error, reason);
}

// More threads than this would only cost memory: no machine the program meets has the cores.
const int kMaxJobs = 1024;

// A count of jobs: digits only, from 1 to kMaxJobs. 0 when it is none.
int JobsOf(const std::string& value) {
    if (value.empty() || value.size() > 4)
        return 0;
    int n = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return n <= kMaxJobs ? n : 0;
}

// Edits (a letter left out, added, changed, or two neighbours swapped) from a to b.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// The name of a long option that is not one of ours (nor Qt's, nor a prefix of either) but
// close to one of ours, or null. Close is two edits at most, and fewer than half the letters of
// the option, so that a short word is not taken for a slip.
const char* NearLongOption(const std::string& arg) {
    if (!StartsWith(arg, "--") || arg.size() == 2)
        return nullptr;
    const std::string name = arg.substr(0, arg.find('='));
    const Resolved r = ResolveLong(name);
    if (r.ours || r.qt || !r.candidates.empty())
        return nullptr;
    for (const QtOption& q : kQtOptions)
        if (StartsWith(q.name, name.c_str() + 2))
            return nullptr;
    const char* best = nullptr;
    std::size_t bestDistance = 3;
    for (const LongOptionEntry& known : kLongOptions) {
        const std::size_t distance = EditDistance(name, known.name);
        const std::size_t letters = std::string(known.name).size() - 2;
        if (distance < bestDistance && 2 * distance < letters) {
            best = known.name;
            bestDistance = distance;
        }
    }
    return best;
}

int Unrecognized(std::string& error, const std::string& arg) {
    std::string reason = "unrecognized option '" + PrintableName(arg) + "'";
    if (const char* near = NearLongOption(arg))
        reason += std::string("; did you mean '") + near + "'?";
    return Misuse(error, reason);
}

// The entry of the long option an argument names ("--exp", "--jobs=2"), or null.
const LongOptionEntry* OurLongOption(const std::string& arg) {
    if (!StartsWith(arg, "--") || arg == "--")
        return nullptr;
    return ResolveLong(arg.substr(0, arg.find('='))).ours;
}

const LongOptionEntry* Entry(const char* name) {
    for (const LongOptionEntry& o : kLongOptions)
        if (std::string(o.name) == name)
            return &o;
    return nullptr;
}

// A Qt option in a run without a window, where Qt reads no options.
int NotWithRun(std::string& error, const std::string& option, const char* run) {
    return Misuse(error, "'" + PrintableName(option) +
                             "' is an option of Qt's for the window; it does not go with " + run);
}

bool IsOption(const LongOptionEntry* o, const char* name) {
    return o && std::string(o->name) == name;
}

// --reference REF or --tolerance DB, once each; the tolerance's numbers are read with the
// reference, by the document's rules.
int TakeComparison(const LongOptionEntry* o, const std::string& value, ProgramOptions& options,
                   std::string& error) {
    std::string& field = IsOption(o, "--reference") ? options.reference : options.tolerance;
    if (!field.empty())
        return Misuse(error, std::string("only one ") + o->name + " may be given");
    if (value.empty())
        return Misuse(error, std::string("option '") + o->name + "' is missing " + o->value);
    field = value;
    return 1;
}

// The runs without a window: the first option that asks for one, before "--", or null.
const char* StrictRun(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--")
            break;
        if (a == "-h" || a == "-?")
            return "--help";
        if (a == "-p" || a == "-P")
            return "--print";
        bool takesNext = false;
        if (QtOptionOf(a, takesNext)) {
            i += takesNext;
            continue;
        }
        if (const LongOptionEntry* o = OurLongOption(a)) {
            if (o->strict)
                return o->name;
            i += o->value && a.find('=') == std::string::npos;
        }
    }
    return nullptr;
}

int ParseStrict(const std::vector<std::string>& args, const char* run, ProgramOptions& options,
                std::string& error) {
    bool layoutGiven = false, outputGiven = false, printGiven = false;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a == "-" || a.empty() || a[0] != '-') {
            files.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        const bool isLong = StartsWith(a, "--");
        const std::string::size_type eq = isLong ? a.find('=') : std::string::npos;
        const bool inlineValue = eq != std::string::npos;
        const LongOptionEntry* o = nullptr;
        if (isLong) {
            const Resolved r = ResolveLong(a.substr(0, eq));
            if (!r.candidates.empty())
                return Ambiguous(error, a.substr(0, eq), r);
            if (r.qt)
                return NotWithRun(error, a.substr(0, eq), run);
            if (!r.ours)
                return Unrecognized(error, a);
            o = r.ours;
        } else if (a == "-h" || a == "-?") {
            o = Entry("--help");
        } else if (a == "-p" || a == "-P") {
            o = Entry("--print");
        } else if (StartsWith(a, "-j")) {
            o = Entry("--jobs");
        } else if (a == "-D" || a == "-d") {
            return Misuse(error,
                          a + " starts the window as a tool window; it does not go with " + run);
        } else if (ShortQtOption(a)) {
            return NotWithRun(error, a.substr(0, a.find('=')), run);
        } else {
            return Unrecognized(error, a);
        }
        const std::string spelled = isLong ? std::string(o->name) : a.substr(0, 2);
        if (!o->value && inlineValue)
            return Misuse(error, "option '" + spelled + "' doesn't allow an argument");
        if (IsOption(o, "--help") || IsOption(o, "--version")) {
            // Nothing is read after them, so nothing may follow them.
            if (i + 1 < args.size())
                return Misuse(error, "option '" + spelled + "' takes nothing after it, not '" +
                                         PrintableName(args[i + 1]) + "'");
            options.mode =
                IsOption(o, "--version") ? ProgramOptions::kVersion : ProgramOptions::kHelp;
            return 1;
        }
        if (IsOption(o, "--watch")) {
            options.watch = true;
            continue;
        }
        if (IsOption(o, "--print")) {
            printGiven = true;
            continue;
        }
        // The value: after "=", joined to a short option ("-j4", as make reads it), or the next
        // argument.
        std::string value;
        if (inlineValue)
            value = a.substr(eq + 1);
        else if (!isLong && a.size() > 2)
            value = a.substr(2);
        else if (i + 1 < args.size())
            value = args[++i];
        else
            return Misuse(error, "option '" + spelled + "' requires an argument");
        if (IsOption(o, "--jobs")) {
            options.jobs = JobsOf(value);
            if (options.jobs == 0)
                return Misuse(error, "-j takes a number from 1 to " + std::to_string(kMaxJobs) +
                                         ", not '" + PrintableName(value) + "'");
        } else if (IsOption(o, "--export")) {
            if (outputGiven)
                return Misuse(error, "only one --export may be given");
            if (value.empty())
                return Misuse(error,
                              std::string("option '--export") + (inlineValue ? "=" : "") +
                                  "' is missing OUT, the file or FOLDER/ to write (- for stdout)");
            outputGiven = true;
            options.output = value;
        } else if (IsOption(o, "--reference") || IsOption(o, "--tolerance")) {
            if (!TakeComparison(o, value, options, error))
                return 0;
        } else if (IsOption(o, "--format")) {
            if (!ExportFormatNamed(value))
                return Misuse(error, "--format takes " + FormatList(FormatFilter::kAll, false) +
                                         ", not '" + PrintableName(value) + "'");
            options.format = value;
        } else {
            if (value != "print" && value != "screen")
                return Misuse(error,
                              "--layout takes print or screen, not '" + PrintableName(value) + "'");
            layoutGiven = true;
            options.layout = value;
        }
    }
    if (outputGiven && printGiven)
        return Misuse(error, "--print and --export cannot be combined");
    options.mode = outputGiven ? ProgramOptions::kExport : ProgramOptions::kPrint;
    if (layoutGiven && !outputGiven)
        return Misuse(error, "--layout goes with --export");
    if (!options.format.empty() && !outputGiven)
        return Misuse(error, "--format goes with --export");
    if (options.jobs > 0 && (!outputGiven || options.watch))
        return Misuse(
            error, options.watch ? "-j goes with --export, not --watch" : "-j goes with --export");
    if (files.size() > 1 && (!outputGiven || options.watch))
        return Misuse(error, "only one FILE may be given");
    if (!options.tolerance.empty() && options.reference.empty())
        return Misuse(error, "--tolerance goes with --reference");
    options.files = files;
    if (!files.empty())
        options.file = files.front();
    return 1;
}

// A window run. The window's own rules read what is left of the command line: its launch
// switch, its FILE, and the flags it passes over. Qt's options go to Qt alone, so that their
// values are never taken for a FILE; the program's options that mean nothing to a window
// (--layout screen, -j 4) are passed over with their values. With --watch the watch takes the
// FILE, and the window starts on new data from it.
int ParseWindow(const std::vector<std::string>& args, ProgramOptions& options, std::string& error) {
    struct Kept {
        std::string arg;
        bool file;
    };
    std::vector<Kept> kept;
    bool ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (ended) {
            // The window's rules take a name that begins with a dash for a flag.
            kept.push_back({!a.empty() && a[0] == '-' ? "./" + a : a, true});
            continue;
        }
        if (a == "--") {
            ended = true;
            continue;
        }
        if (a.size() < 2 || a[0] != '-') {
            kept.push_back({a, true});
            continue;
        }
        bool takesNext = false;
        if (QtOptionOf(a, takesNext)) {
            options.qtArgs.push_back(a);
            if (takesNext && i + 1 < args.size())
                options.qtArgs.push_back(args[++i]);
            continue;
        }
        if (StartsWith(a, "--")) {
            const std::string name = a.substr(0, a.find('='));
            const Resolved r = ResolveLong(name);
            if (!r.candidates.empty())
                return Ambiguous(error, name, r);
            if (IsOption(r.ours, "--watch")) {
                if (name.size() != a.size())
                    return Misuse(error, "option '--watch' doesn't allow an argument");
                options.watch = true;
                continue;
            }
            if (IsOption(r.ours, "--reference") || IsOption(r.ours, "--tolerance")) {
                // Read as in every run: the window compares as an export does.
                const bool inlineValue = name.size() != a.size();
                if (!inlineValue && i + 1 >= args.size())
                    return Misuse(
                        error, std::string("option '") + r.ours->name + "' requires an argument");
                if (!TakeComparison(r.ours, inlineValue ? a.substr(name.size() + 1) : args[++i],
                                    options, error))
                    return 0;
                continue;
            }
            if (r.ours) {
                i += r.ours->value && name.size() == a.size() && i + 1 < args.size();
                continue;
            }
            // A flag passed over, but not a slip in one of ours: that run was meant to be
            // another.
            if (NearLongOption(a))
                return Unrecognized(error, a);
        } else if (a == "-j" || (a.size() > 2 && StartsWith(a, "-j") &&
                                 a.find_first_not_of("0123456789", 2) == std::string::npos)) {
            i += a.size() == 2 && i + 1 < args.size();
            continue;
        }
        kept.push_back({a, false});
    }
    if (!options.tolerance.empty() && options.reference.empty())
        return Misuse(error, "--tolerance goes with --reference");
    bool watchedTaken = false;
    for (const Kept& k : kept) {
        if (options.watch && k.file && !watchedTaken) {
            watchedTaken = true;
            options.file = k.arg.rfind("./-", 0) == 0 ? k.arg.substr(2) : k.arg;
            options.files = {options.file};
            continue;
        }
        options.windowArgs.push_back(k.arg);
    }
    return 1;
}

// Folds text into lines of at most width columns, at blanks; a line break in text stays.
std::string Wrap(const std::string& text, std::size_t width) {
    std::string out, line, word;
    auto flushWord = [&] {
        if (word.empty())
            return;
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        word.clear();
    };
    for (char c : text) {
        if (c == ' ') {
            flushWord();
        } else if (c == '\n') {
            flushWord();
            out += line + "\n";
            line.clear();
        } else {
            word += c;
        }
    }
    flushWord();
    if (!line.empty())
        out += line + "\n";
    return out;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::string::size_type at; (at = text.find(from)) != std::string::npos;)
        text.replace(at, from.size(), to);
    return text;
}

// One option a line: its spellings, then what it does.
std::string OptionLine(const std::string& spelling, const std::string& meaning) {
    const std::size_t column = 20;
    std::string line = "  " + spelling;
    line += spelling.size() + 3 <= column ? std::string(column - line.size(), ' ') : " ";
    return line + meaning + "\n";
}

std::string ExtensionName(ExportFormat format) {
    return ExportFormatEntryOf(format)->extension;
}

}  // namespace

const LongOptionEntry* LongOptions(std::size_t& count) {
    count = sizeof kLongOptions / sizeof kLongOptions[0];
    return kLongOptions;
}

std::vector<std::string> KnownLongOptions() {
    std::vector<std::string> names;
    for (const LongOptionEntry& o : kLongOptions) names.push_back(o.name);
    return names;
}

std::string UsageText() {
    std::string text =
        "Usage: qeltprint [OPTION]... [FILE]...\n"
        "Show a QELT measurement in a window; render, print or watch it without one.\n"
        "\n";
    text += Wrap(
        "Without options the main window opens on FILE, or on the QELT output file of the "
        "settings as new data; flags it does not know are passed over. A long option may be "
        "shortened to a prefix that is no other option's.",
        80);
    text += "\n";
    text += OptionLine("-D", "open the window as a tool window, without a menu bar");
    for (const LongOptionEntry& o : kLongOptions) {
        std::string spelling = o.shortName ? std::string(o.shortName) + ", " : std::string();
        spelling += o.name;
        if (o.value)
            spelling += std::string("=") + o.value;
        std::string meaning = Replace(o.meaning, "{formats}", FormatList(FormatFilter::kAll, true));
        meaning = Replace(meaning, "{names}", FormatList(FormatFilter::kAll, false));
        meaning = Replace(meaning, "{screen}", FormatList(FormatFilter::kScreenLayout, true));
        text += OptionLine(spelling, meaning);
    }
    text += OptionLine("--", "end the options: a FILE after it may begin with a dash");
    text += "\n";
    text += Wrap(
        "Without FILE, each run takes the QELT output file of the settings. Several FILEs make "
        "one " +
            FormatList(FormatFilter::kPages, true) +
            " of a page each, in the order given. When OUT is a folder (it exists, or ends in /), "
            "each FILE becomes a picture of its own there, named after it (" +
            ExtensionName(kDefaultFolderFormat) +
            " when no --format is given); a folder that does not exist is made when the folder "
            "it goes in exists. A FILE that cannot be imported is named and skipped; the others "
            "are written. OUT never replaces a FILE, the QELT output file or the settings file. "
            "- as FILE is standard input, and as OUT standard output (with --format).\n\n"
            "--watch takes each complete new measurement: the window imports it as new data "
            "once no dialog or preview is open, --export writes it to "
            "FOLDER/<date>-<time>.<format> and names it on stdout, --print prints it. The runs "
            "without a window end at SIGTERM, SIGINT or SIGHUP.\n\n"
            "--reference draws REF, a saved data file or a QELT output file, under each "
            "measurement with the band of --tolerance (dB above,below; 3 dB either side when "
            "not given) and judges the measurement: within the band at all 251 points or not. "
            "--export and --print print \"FILE: pass\" or \"FILE: fail, -4.2 dB at 12,600 Hz\" "
            "on stdout (on stderr when OUT is -), --watch --export and --watch --print at the "
            "end of the picture's or the print's line. The files must have the same "
            "frequencies to be compared.",
        80);
    text +=
        "\n"
        "Examples:\n"
        "  qeltprint --export page.pdf monday.csv\n"
        "  qeltprint --export all.pdf monday.csv tuesday.csv\n"
        "  qeltprint --export pictures/ --format svg -j 4 *.csv\n"
        "  qeltprint --export - --format svg < monday.csv > monday.svg\n"
        "  qeltprint --print monday.csv\n"
        "  qeltprint --watch --export pictures/ --format pdf\n"
        "  qeltprint --export pages/ --reference golden.csv --tolerance 2,4 unit-*.csv\n"
        "\n";
    text += Wrap(
        "Exit status: 0 done, 1 bad arguments or no display, 2 a FILE (or without FILE the QELT "
        "output file) cannot be imported (missing, unreadable, or a data line missing or "
        "empty), 3 OUT cannot be written or would replace an input, the page cannot be printed, "
        "or the text of --help or --version cannot be written, 4 out of memory, 5 a measurement "
        "is out of tolerance or could not be compared with REF (when nothing else failed).",
        80);
    return text;
}

std::string VersionText(const char* version) {
    return std::string("QeltPrint ") + version +
           "\n"
           "Copyright (C) 2026 The QeltPrint developers.\n"
           "License MIT: <https://opensource.org/licenses/MIT>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

int ParseProgramOptions(const std::vector<std::string>& args, ProgramOptions& options,
                        std::string& error) {
    options = ProgramOptions();
    options.args = args;
    if (const char* run = StrictRun(args))
        return ParseStrict(args, run, options, error);
    return ParseWindow(args, options, error);
}
