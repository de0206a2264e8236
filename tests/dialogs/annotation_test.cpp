// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "dialogs/annotation_dlg.h"
#include "dialogs/dialog_ids.h"
#include "framework/data_exchange.h"

namespace {

using Annotation = DialogTest;

// The four values differ, so a field that ends up in the wrong edit shows. One is empty and one is
// half-width katakana, to cover both on the way through the dialog.
void Fill(CAnnotationDlg& dlg) {
    dlg.m_title = "周波数特性";
    dlg.m_comment1 = "one";
    dlg.m_comment2 = "";
    dlg.m_comment3 = "ｺﾒﾝﾄ";
}

TEST_F(Annotation, OpensWithTheFieldsAndTheirLimits) {
    CAnnotationDlg dlg;
    Fill(dlg);
    dlg.DoModal();
    const std::map<unsigned, std::string> texts = {{IDC_ANNOTATION_TITLE, "周波数特性"},
                                                   {IDC_COMMENT1, "one"},
                                                   {IDC_COMMENT2, ""},
                                                   {IDC_COMMENT3, "ｺﾒﾝﾄ"}};
    // Texts and limits are compared as whole maps, so a control that is filled or limited without
    // being listed fails too.
    EXPECT_EQ(host.dialogControls->texts, texts);
    const std::map<unsigned, int> limits = {
        {IDC_ANNOTATION_TITLE, 80}, {IDC_COMMENT1, 80}, {IDC_COMMENT2, 80}, {IDC_COMMENT3, 80}};
    EXPECT_EQ(host.dialogControls->limits, limits);
    // The focus starts on the first comment, although the title is the first edit read on OK.
    EXPECT_EQ(host.dialogControls->focus, IDC_COMMENT1);
}

TEST_F(Annotation, OkTakesEveryEditInOrder) {
    CAnnotationDlg dlg;
    Fill(dlg);
    // The handler returns the opposite of the button it presses, so DoModal can give IDOK only if
    // the press itself ended the dialog. The cancel test below does the same the other way round.
    host.onModal = [&](CDialog&) {
        // Only two edits are changed. The blanks around "two" must survive, as the transfer does
        // not trim, and an emptied edit must clear its field.
        host.Edit(IDC_COMMENT2) = "  two  ";
        host.Edit(IDC_COMMENT3) = "";
        host.Press(IDOK);
        return IDCANCEL;
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(host.dialogControls->reads, (std::vector<unsigned>{IDC_ANNOTATION_TITLE, IDC_COMMENT1,
                                                                 IDC_COMMENT2, IDC_COMMENT3}));
    EXPECT_EQ(dlg.m_title, "周波数特性");
    EXPECT_EQ(dlg.m_comment1, "one");
    EXPECT_EQ(dlg.m_comment2, "  two  ");
    EXPECT_EQ(dlg.m_comment3, "");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Annotation, CancelKeepsTheFields) {
    CAnnotationDlg dlg;
    Fill(dlg);
    host.onModal = [&](CDialog&) {
        host.Edit(IDC_COMMENT1) = "changed";
        host.Press(IDCANCEL);
        return IDOK;
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Cancel reads no edit at all, which is why "changed" cannot reach the field.
    EXPECT_TRUE(host.dialogControls->reads.empty());
    EXPECT_EQ(dlg.m_comment1, "one");
}

TEST_F(Annotation, TooWideTextStopsTheTransferAtItsEdit) {
    struct Case {
        const char* name;
        unsigned edit;
        std::string text;
        bool accepted;
    };
    // The limit of 80 counts columns, not characters or bytes: a kanji takes two, ASCII and
    // half-width katakana take one. So 40 kanji fit exactly and 41 make 82; 78 letters and a kanji
    // make 80, while 79 and a kanji make 81.
    const Case cases[] = {
        {"title_80_ascii", IDC_ANNOTATION_TITLE, Repeat("t", 80), true},
        {"title_81_ascii", IDC_ANNOTATION_TITLE, Repeat("t", 81), false},
        {"comment1_40_kanji", IDC_COMMENT1, Repeat("注", 40), true},
        {"comment1_41_kanji", IDC_COMMENT1, Repeat("注", 41), false},
        {"comment2_80_half_katakana", IDC_COMMENT2, Repeat("ﾃ", 80), true},
        {"comment2_81_half_katakana", IDC_COMMENT2, Repeat("ﾃ", 81), false},
        {"comment3_79_and_kanji", IDC_COMMENT3, Repeat("c", 79) + "注", false},
        {"comment3_78_and_kanji", IDC_COMMENT3, Repeat("c", 78) + "注", true},
    };
    // The refusal names its field: every edit has the same limit.
    const std::map<unsigned, std::string> fields = {{IDC_ANNOTATION_TITLE, "印刷タイトル"},
                                                    {IDC_COMMENT1, "注釈１"},
                                                    {IDC_COMMENT2, "注釈２"},
                                                    {IDC_COMMENT3, "注釈３"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one host, so messages of the case before must go first.
        host.log.clear();
        CAnnotationDlg dlg;
        Fill(dlg);
        host.onModal = [&](CDialog&) {
            host.Edit(c.edit) = c.text;
            host.Press(IDOK);
            return IDCANCEL;
        };
        // A refused OK leaves the dialog open, so the result is then the IDCANCEL the handler
        // returns.
        EXPECT_EQ(dlg.DoModal(), c.accepted ? IDOK : IDCANCEL);
        const std::vector<unsigned>& reads = host.dialogControls->reads;
        if (c.accepted) {
            EXPECT_TRUE(Messages().empty());
            EXPECT_EQ(reads.size(), 4u);
            continue;
        }
        EXPECT_EQ(Messages(),
                  std::vector<std::string>{fields.at(c.edit) + ": " + LengthMessage(80)});
        EXPECT_EQ(host.dialogControls->focus, c.edit);
        ASSERT_FALSE(reads.empty());
        // The refused edit is the last one read, so the edits after it were not reached. The check
        // for an empty list comes first because back() needs an element.
        EXPECT_EQ(reads.back(), c.edit);
    }
}

}  // namespace
