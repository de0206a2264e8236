// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

// A tree of three layers in a row and one beside the middle one.
const char kTable[] =
    "# folder target built on\n"
    "low     t_low   -\n"
    "mid     t_mid   low\n"
    "side    t_side  low\n"
    "top/sub t_top   mid\n";

// The path is relative to the temporary folder, and its directory must be one of those CheckTree
// makes, since writing comes after a fixed round of mkdir calls.
struct File {
    std::string path;
    std::string text;
};

// Writes files into a fresh tree under folder and runs the check on it.
ProgramRun CheckTree(const TempFolder& folder, const std::vector<File>& files,
                     const std::string& out) {
    // mkdir makes one level at a time, so each parent stands before its children. src/stray has no
    // row in kTable, which is what lets a case put a source outside the layers.
    for (const char* dir :
         {"src", "src/low", "src/mid", "src/side", "src/top", "src/top/sub", "src/stray", "docs"})
        ::mkdir(folder.File(dir).c_str(), 0755);
    // The order of files matters when a path comes twice: a case that brings its own
    // src/layers.txt counts on the later text standing in place of the earlier.
    for (const File& f : files) WriteBytes(folder.File(f.path), f.text);
    return RunProgram("/bin/bash", {QELT_SCRIPTS "/check-layers.sh", folder.Path()}, {}, out);
}

}  // namespace

TEST(CheckLayers, RefusesEveryIncludeOutsideTheOrder) {
    // A tree without faults that the cases add to. It holds five sources, and src/layers.txt is
    // not counted among them. d.cpp reaches from top/sub past mid down to low, and its <vector>
    // must raise no fault.
    const std::vector<File> base = {
        {"src/layers.txt", kTable},
        {"src/low/a.h", "#pragma once\n"},
        {"src/mid/b.h", "#include \"low/a.h\"\n"},
        {"src/side/c.h", "#include \"low/a.h\"\n"},
        {"src/top/sub/d.cpp",
         "#include <vector>\n#include \"top/sub/e.h\"\n#include \"low/a.h\"\n"},
        {"src/top/sub/e.h", "#include \"mid/b.h\"\n"},
    };
    // Both output texts are compared whole, so a changed word in the script's messages fails the
    // case. A case with faults expects status 1, its report in err and nothing in out.
    struct Case {
        const char* name;
        std::vector<File> extra;
        int status;
        std::string err;
        std::string out;
    };
    // The file count in each summary follows from extra: a new source under src makes 5 into 6,
    // while a page under docs or another src/layers.txt leaves it at 5. In "up the order" the
    // faulty include is on the third line of f.cpp, hence the ":3:", and its blanks around the #
    // must not hide it.
    const Case cases[] = {
        {"down the order, also past a layer",
         {},
         0,
         "",
         "check-layers: all 5 files include only their own layer and those below\n"},
        {"up the order",
         {{"src/low/f.cpp", "// x\n#include \"low/a.h\"\n  #  include \"mid/b.h\" // up\n"}},
         1,
         "src/low/f.cpp:3: low includes mid/b.h of mid, above it\n"
         "check-layers: 1 faults of the layer order in 6 files\n",
         ""},
        {"beside it",
         {{"src/mid/g.cpp", "#include \"side/c.h\"\n"}},
         1,
         "src/mid/g.cpp:1: mid includes side/c.h of side, above it\n"
         "check-layers: 1 faults of the layer order in 6 files\n",
         ""},
        {"a source in no layer",
         {{"src/stray/h.cpp", "#include \"low/a.h\"\n"}},
         1,
         "src/stray/h.cpp: in no layer of src/layers.txt\n"
         "check-layers: 1 faults of the layer order in 6 files\n",
         ""},
        {"a header in no layer",
         {{"src/mid/i.cpp", "#include \"b.h\"\n"}},
         1,
         "src/mid/i.cpp:1: includes b.h, which is in no layer\n"
         "check-layers: 1 faults of the layer order in 6 files\n",
         ""},
        {"the architecture page as the table",
         {{"docs/architecture.md",
           std::string("<!-- the rows of src/layers.txt -->\n```\n") + kTable + "```\n"}},
         0,
         "",
         "check-layers: all 5 files include only their own layer and those below\n"},
        {"the architecture page with another table",
         {{"docs/architecture.md",
           "<!-- the rows of src/layers.txt -->\n```\n# folder target built on\nlow t_low "
           "-\n```\n"}},
         1,
         "docs/architecture.md: its table of the layers is not that of src/layers.txt\n"
         "check-layers: 1 faults of the layer order in 5 files\n",
         ""},
        {"a row built on a row below it",
         {{"src/layers.txt", std::string(kTable) + "first t_first later\nlater t_later -\n"}},
         1,
         "src/layers.txt: first is built on later, which is not a row above it\n"
         "check-layers: 1 faults of the layer order in 5 files\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::vector<File> files = base;
        // The extras go after the base files so that an extra of the same path is written last.
        files.insert(files.end(), c.extra.begin(), c.extra.end());
        // The output file lies beside src, not in it, and so stays out of the tree of sources
        // being counted.
        const std::string out = folder.File("out.txt");
        const ProgramRun run = CheckTree(folder, files, out);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(ReadBytes(out), c.out);
    }
}
