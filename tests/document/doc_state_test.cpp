// SPDX-License-Identifier: MIT
#include "doc_fixture.h"

namespace {

using DocStateTest = DocTest;

// TakeRecord and CopyCurrentRecord must copy the record whole: edits made to the caller's record
// after either call must not reach the document. The distinct values of DistinctRecord would show
// two members swapped.
TEST_F(DocStateTest, RecordsAreExchangedWholeAndNeverShared) {
    CQeltPrintDoc doc;
    const DisplayRecord given = DistinctRecord();
    // The 7 checks that hasFileName passes through as the number given and is not reduced to 1.
    for (int flag : {0, 1, 7}) {
        SCOPED_TRACE(flag);
        DisplayRecord in = given;
        in.hasFileName = flag;
        doc.TakeRecord(in);
        in.colors[4] = 99;
        in.widths[3] = -1;
        in.comment3 = "changed after hand-over";
        DisplayRecord out;
        doc.CopyCurrentRecord(out);
        DisplayRecord expected = given;
        expected.hasFileName = flag;
        ExpectSameRecord(out, expected);
        out.title = "changed by the view";
        out.colors[0] = 1;
        ExpectSameRecord(doc.Current(), expected);
    }
}

TEST_F(DocStateTest, NewDocumentHoldsNoValidDataAndHandsOutCopies) {
    CQeltPrintDoc doc;
    EXPECT_EQ(doc.IsDataValid(), 0);
    EXPECT_EQ(doc.GetPointCount(), 0);
    EXPECT_EQ(doc.GetTraceIndex(), 0);
    for (int i = 0; i < CQeltPrintDoc::kPointCount; ++i) {
        ASSERT_EQ(doc.GetLine(i), "");
        ASSERT_EQ(doc.GetLevel(i), 0.0);
        ASSERT_EQ(doc.GetFreq(i), 0.0);
    }
    // The line that follows the 251 measurement lines is read back as the date.
    ASSERT_EQ(WriteBytes(m_dir.File("d.csv"), CrLfLines(DataLines(251)) + "dated\r\n"), 1);
    ASSERT_EQ(doc.ImportDataFile(m_dir.File("d.csv")), 1);
    // The old "x" must be gone afterwards: GetDateText replaces the caller's string instead of
    // appending to it.
    std::string date = "x";
    doc.GetDateText(date);
    EXPECT_EQ(date, "dated");
    date += " and changed";
    std::string again;
    doc.GetDateText(again);
    EXPECT_EQ(again, "dated");
}

TEST_F(DocStateTest, SerializeMovesNothing) {
    ASSERT_EQ(WriteBytes(m_dir.File("d.csv"), CrLfLines(DataLines(251)) + "dated\r\nc1\r\n"), 1);
    CQeltPrintDoc doc;
    ASSERT_EQ(doc.ImportDataFile(m_dir.File("d.csv")), 1);
    const DisplayRecord before = doc.Current();
    for (int storing : {1, 0}) {
        SCOPED_TRACE(storing);
        CArchive ar(storing);
        doc.Serialize(ar);
        ExpectSameRecord(doc.Current(), before);
        std::string date;
        doc.GetDateText(date);
        EXPECT_EQ(date, "dated");
        EXPECT_EQ(doc.IsDataValid(), 1);
        // Index 250 is the last measurement line: 250 * 7 % 160 = 150 quarters, so its level is
        // exactly -37.5 and can be compared with EXPECT_EQ.
        EXPECT_EQ(doc.GetLine(250), DataLine(250));
        EXPECT_EQ(doc.GetLevel(250), DataLevel(250));
        EXPECT_EQ(doc.IsModified(), 0);
    }
    EXPECT_EQ(DataNames(), std::vector<std::string>{"d.csv"});
}

}  // namespace
