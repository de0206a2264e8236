// SPDX-License-Identifier: MIT
#include <cmath>
#include <limits>

#include "view/view_fixture.h"

namespace {

// A print to a PDF file proposes a name for this measurement in the working folder.
TEST_F(ViewTest, PrintToFileNameFollowsTheDataFileOrTheMeasurementTime) {
    struct Case {
        const char* name;
        // An int rather than a bool, because only the value 1 counts as having a name: the case
        // with 2 falls back to the measurement time.
        int hasFileName;
        const char* fileName;
        // Joined in front of the proposed name, with a slash added if it lacks one; when empty,
        // the bare name is proposed.
        const char* workDir;
        const char* date;  // the date line of the measurement
        const char* proposed;
    };
    // With a usable name, the last suffix of its final part is replaced, so a.b.csv gives a.b.pdf,
    // while a dot in a folder or at the start of the name is kept. Without one, the date line is
    // padded to fixed widths: 2003-7-5  9:05 gives qelt-2003-07-05-0905.pdf. A date line that
    // doesn't parse in full or is out of range leaves plain qelt.pdf.
    const Case cases[] = {
        {"saved", 1, "/data/run/m.csv", "/data/run/", "2026-12-20  15:03", "/data/run/m.pdf"},
        {"suffix_replaced_once", 1, "/d/a.b.csv", "/d/", "", "/d/a.b.pdf"},
        {"no_suffix", 1, "/d/measurement", "/d/", "", "/d/measurement.pdf"},
        {"leading_dot_is_no_suffix", 1, "/d/.hidden", "/d/", "", "/d/.hidden.pdf"},
        {"dot_in_the_folder_only", 1, "/d.v2/run", "/d.v2/", "", "/d.v2/run.pdf"},
        {"pdf_already", 1, "/d/old.PDF", "/d/", "", "/d/old.pdf"},
        {"japanese", 1, "/計測/周波数.csv", "/計測/", "", "/計測/周波数.pdf"},
        // The working folder, not the file's own, is where the chooser would open.
        {"working_folder_elsewhere", 1, "/d/a\nb/m.csv", "/kept/", "", "/kept/m.pdf"},
        {"working_folder_without_slash", 1, "/d/m.csv", "/home/op", "", "/home/op/m.pdf"},
        {"no_working_folder", 1, "/d/m.csv", "", "", "m.pdf"},
        {"new_data", 0, "", "/home/op/", "2026-12-20  15:03", "/home/op/qelt-2026-12-20-1503.pdf"},
        {"new_data_padded", 0, "", "/w/", "2003-7-5  9:05", "/w/qelt-2003-07-05-0905.pdf"},
        {"new_data_of_a_name", 0, "/d/stale.csv", "/w/", "2026-1-2  3:04",
         "/w/qelt-2026-01-02-0304.pdf"},
        {"flag_other_than_one", 2, "/d/m.csv", "/w/", "2026-1-2  3:04",
         "/w/qelt-2026-01-02-0304.pdf"},
        {"named_but_empty", 1, "", "/w/", "2026-1-2  3:04", "/w/qelt-2026-01-02-0304.pdf"},
        {"name_is_a_folder", 1, "/d/", "/w/", "2026-1-2  3:04", "/w/qelt-2026-01-02-0304.pdf"},
        {"date_not_a_date", 0, "", "/w/", "yesterday", "/w/qelt.pdf"},
        {"date_out_of_range", 0, "", "/w/", "2026-13-2  3:04", "/w/qelt.pdf"},
        {"date_with_more_after_it", 0, "", "/w/", "2026-1-2  3:04 x", "/w/qelt.pdf"},
        {"date_without_blank", 0, "", "/w/", "2026-1-23:04", "/w/qelt.pdf"},
        {"date_of_huge_numbers", 0, "", "/w/", "99999999999-1-2  3:04", "/w/qelt.pdf"},
        {"date_with_sign", 0, "", "/w/", "2026-+1-2  3:04", "/w/qelt.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> tail;
        // An empty date adds no line at all to the data file, rather than a blank one.
        if (*c.date)
            tail.push_back(c.date);
        ASSERT_EQ(
            Load(std::vector<std::string>(251, "1000"), std::vector<std::string>(251, "-3"), tail),
            1);
        // Set after the load, so that the import and the initial update have already run and the
        // name is built from this case's values.
        DisplayRecord& r = m_view.Record();
        r.hasFileName = c.hasFileName;
        r.fileName = c.fileName;
        r.workDir = c.workDir;
        EXPECT_EQ(m_view.PrintToFileName(), c.proposed);
    }
}

}  // namespace
