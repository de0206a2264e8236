// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <map>

#include "dialog_fixture.h"
#include "dialogs/dialog_ids.h"
#include "dialogs/display_settings_dlg.h"
#include "framework/data_exchange.h"

namespace {

using DisplaySettings = DialogTest;

// A refusal as the dialog words it: the field it speaks of, then the rule.
std::string Refusal(unsigned edit, const std::string& rule) {
    // Keyed by edit control id, with the label the user reads in front of the rule. An edit the
    // tests expect a refusal from needs an entry here.
    const std::map<unsigned, std::string> fields = {
        {IDC_SETTINGS_TITLE, "印刷タイトル"},
        {IDC_FRAME_WIDTH, "外枠設定の線の太さ"},
        {IDC_GRID_WIDTH, "罫線設定の線の太さ"},
        {IDC_TRACE_WIDTH, "データ線設定の線の太さ"},
        {IDC_DATA_PATH, "QELT が出力するデータファイル"},
    };
    // at() throws for an id without a label, so a missing entry fails the test at once instead of
    // yielding a message that starts with an empty field name.
    return fields.at(edit) + ": " + rule;
}

// Runs the dialog on record; edit lets the test act in the open dialog. The dialog's result.
template <class Edit>
int RunDialog(FakeUiHost& host, CDisplaySettingsDlg& dlg, const DisplayRecord& record, Edit edit) {
    // The members are filled before DoModal, because the edits take their opening texts from them.
    dlg.LoadFromRecord(record);
    // The comma runs edit first and then gives IDCANCEL. That value counts when edit leaves the
    // dialog open, as after a refused OK; a press that ends the dialog decides the result itself,
    // so an accepted OK still comes back as IDOK.
    host.onModal = [&](CDialog&) { return edit(), IDCANCEL; };
    return dlg.DoModal();
}

// Loading does not check ranges: widths outside 0 to 20 are shown as they stand, without a
// message, and are left for OK to judge.
TEST_F(DisplaySettings, OpensWithTheRecordsValuesAndLimits) {
    DisplayRecord r = DistinctRecord();
    // The dialog holds widths as unsigned 32-bit numbers, so -1 wraps round and is shown as
    // 4294967295. 21 is one above the largest width OK accepts.
    r.widths[0] = -1;
    r.widths[1] = 21;
    CDisplaySettingsDlg dlg;
    RunDialog(host, dlg, r, [] {});
    const auto& texts = host.dialogControls->texts;
    EXPECT_EQ(texts.at(IDC_FRAME_WIDTH), "4294967295");
    EXPECT_EQ(texts.at(IDC_GRID_WIDTH), "21");
    EXPECT_EQ(texts.at(IDC_TRACE_WIDTH), "12");
    EXPECT_EQ(texts.at(IDC_DATA_PATH), r.dataPath);
    EXPECT_EQ(texts.at(IDC_SETTINGS_TITLE), r.title);
    // The whole map is compared, so a limit set on a width edit would fail here just as a missing
    // one would.
    const std::map<unsigned, int> limits = {{IDC_DATA_PATH, 60}, {IDC_SETTINGS_TITLE, 80}};
    EXPECT_EQ(host.dialogControls->limits, limits);
    EXPECT_EQ(host.dialogControls->focus, IDC_SETTINGS_TITLE);
    EXPECT_TRUE(Messages().empty());
}

// Two rules apply in turn. Text that is no unsigned 32-bit number gets NumberMessage; a number
// above 20 gets RangeMessage. So 4294967295 is read and then found out of range, while 4294967296,
// one more, is no number to the dialog at all.
TEST_F(DisplaySettings, WidthRulesOnOk) {
    struct Case {
        const char* name;
        unsigned edit;
        const char* text;
        bool accepted;
        std::string message;  // when refused
        int value;            // when accepted
    };
    // The cases rotate through the three width edits, so each rule is met on more than one of
    // them. Blanks are dropped at the ends but refused between digits, and a sign is refused even
    // where the value would fit, as in +5.
    const Case cases[] = {
        {"zero", IDC_FRAME_WIDTH, "0", true, "", 0},
        {"twenty", IDC_GRID_WIDTH, "20", true, "", 20},
        {"blanks_around", IDC_TRACE_WIDTH, " \t7  ", true, "", 7},
        {"leading_zeros", IDC_FRAME_WIDTH, "0012", true, "", 12},
        {"twenty_one", IDC_GRID_WIDTH, "21", false, RangeMessage(0, 20), 0},
        {"largest_number", IDC_FRAME_WIDTH, "4294967295", false, RangeMessage(0, 20), 0},
        {"empty", IDC_FRAME_WIDTH, "", false, NumberMessage(), 0},
        {"blanks_only", IDC_TRACE_WIDTH, "  ", false, NumberMessage(), 0},
        {"minus_one", IDC_GRID_WIDTH, "-1", false, NumberMessage(), 0},
        {"plus_sign", IDC_TRACE_WIDTH, "+5", false, NumberMessage(), 0},
        {"letters", IDC_FRAME_WIDTH, "abc", false, NumberMessage(), 0},
        {"trailing_letter", IDC_GRID_WIDTH, "5x", false, NumberMessage(), 0},
        {"inner_blank", IDC_TRACE_WIDTH, "1 2", false, NumberMessage(), 0},
        {"beyond_32_bits", IDC_GRID_WIDTH, "4294967296", false, NumberMessage(), 0},
        {"eleven_digits", IDC_TRACE_WIDTH, "99999999999", false, NumberMessage(), 0},
        // Typed with the input method on: full-width digits and blanks read as ASCII ones.
        {"full_width_digit", IDC_FRAME_WIDTH, "５", true, "", 5},
        {"full_width_twenty", IDC_GRID_WIDTH, "２０", true, "", 20},
        {"full_width_zero_and_nine", IDC_TRACE_WIDTH, "０９", true, "", 9},
        {"ideographic_blanks_around", IDC_FRAME_WIDTH, "\u3000８\u3000 ", true, "", 8},
        {"mixed_widths", IDC_GRID_WIDTH, "1５", true, "", 15},
        {"full_width_twenty_one", IDC_TRACE_WIDTH, "２１", false, RangeMessage(0, 20), 0},
        {"full_width_minus", IDC_FRAME_WIDTH, "－１", false, NumberMessage(), 0},
        {"full_width_plus", IDC_GRID_WIDTH, "＋１", false, NumberMessage(), 0},
        {"full_width_letter", IDC_TRACE_WIDTH, "５ｘ", false, NumberMessage(), 0},
        {"inner_ideographic_blank", IDC_FRAME_WIDTH, "1\u30002", false, NumberMessage(), 0},
        {"ideographic_blank_only", IDC_GRID_WIDTH, "\u3000", false, NumberMessage(), 0},
        {"kanji_numeral", IDC_TRACE_WIDTH, "五", false, NumberMessage(), 0},
        {"arabic_indic_digit", IDC_FRAME_WIDTH, "\u0665", false, NumberMessage(), 0},
        {"mathematical_digit", IDC_GRID_WIDTH, "\U0001D7D3", false, NumberMessage(), 0},
        {"full_width_beyond_32_bits", IDC_TRACE_WIDTH, "４２９４９６７２９６", false,
         NumberMessage(), 0},
        {"cut_full_width_digit", IDC_FRAME_WIDTH, "\xEF\xBC", false, NumberMessage(), 0},
    };
    // The order in which OK reads the edits. It decides which refusal the user sees first, and the
    // title comes last, which the checks below rely on.
    const unsigned order[] = {IDC_FRAME_WIDTH, IDC_GRID_WIDTH, IDC_TRACE_WIDTH, IDC_DATA_PATH,
                              IDC_SETTINGS_TITLE};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host serves the whole test and Messages() reads its log, so a refusal left from the
        // case before would be counted again.
        host.log.clear();
        CDisplaySettingsDlg dlg;
        // Neither 0 nor 1, so a press that never took place cannot pass for either outcome.
        int ended = -1;
        std::vector<unsigned> reads;
        unsigned focus = 0;
        const int result = RunDialog(host, dlg, DistinctRecord(), [&] {
            host.Edit(c.edit) = c.text;
            // The title is read after the widths and the path. When a width is refused, m_title
            // must still hold the record's title; when OK succeeds, the new one must arrive.
            host.Edit(IDC_SETTINGS_TITLE) = "new title";
            ended = host.Press(IDOK);
            // Copied straight after the press, so the list shows what had been read by then. For
            // an accepted case it must equal order exactly, which also means that opening the
            // dialog reads no edit.
            reads = host.dialogControls->reads;
            focus = host.dialogControls->focus;
        });
        // Press gives 1 when the button ended the dialog and 0 when it stayed open.
        EXPECT_EQ(ended, c.accepted ? 1 : 0);
        EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
        if (c.accepted) {
            EXPECT_TRUE(Messages().empty());
            EXPECT_EQ(reads, std::vector<unsigned>(std::begin(order), std::end(order)));
            DisplayRecord out;
            dlg.StoreToRecord(out);
            // The record keeps the widths by position: frame 0, grid 1, trace 2.
            const int index = c.edit == IDC_FRAME_WIDTH ? 0 : c.edit == IDC_GRID_WIDTH ? 1 : 2;
            EXPECT_EQ(out.widths[index], c.value);
            EXPECT_EQ(out.title, "new title");
            continue;
        }
        EXPECT_EQ(Messages(), std::vector<std::string>{Refusal(c.edit, c.message)});
        EXPECT_EQ(focus, c.edit);
        // The transfer stopped at the refused edit: nothing after it was read or taken.
        ASSERT_FALSE(reads.empty());
        EXPECT_EQ(reads.back(), c.edit);
        EXPECT_EQ(dlg.m_title, DistinctRecord().title);
    }
}

// A bad width that came from the record blocks OK even though the user never touched it. The -1
// stands in the edit as 4294967295, which is a number, so the refusal is the range message. The
// same dialog then accepts 2.
TEST_F(DisplaySettings, OutOfRangeWidthFromTheRecordIsRefusedUntilCorrected) {
    DisplayRecord r = DistinctRecord();
    r.widths[2] = -1;
    CDisplaySettingsDlg dlg;
    std::vector<int> presses;
    const int result = RunDialog(host, dlg, r, [&] {
        // The first press is refused and the dialog stays open, so the correction and the second
        // press act on the same edits. One message in total shows that the second press raised
        // none.
        presses.push_back(host.Press(IDOK));
        host.Edit(IDC_TRACE_WIDTH) = "2";
        presses.push_back(host.Press(IDOK));
    });
    EXPECT_EQ(presses, (std::vector<int>{0, 1}));
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Messages(), std::vector<std::string>{Refusal(IDC_TRACE_WIDTH, RangeMessage(0, 20))});
}

// The limits count columns, not bytes or characters: a kanji takes two, an ASCII letter or
// half-width katakana one. 40 kanji fill the title's 80 and one more letter makes 81; 80
// half-width katakana also fit, although they are 240 bytes in UTF-8.
TEST_F(DisplaySettings, TextLimitsCountWidth) {
    struct Case {
        const char* name;
        unsigned edit;
        std::string text;
        bool accepted;
    };
    // Each limit is tried exactly full and then just over it. For the path, 31 kanji make 62
    // columns against 60.
    const Case cases[] = {
        {"title_80_ascii", IDC_SETTINGS_TITLE, Repeat("a", 80), true},
        {"title_81_ascii", IDC_SETTINGS_TITLE, Repeat("a", 81), false},
        {"title_40_kanji", IDC_SETTINGS_TITLE, Repeat("測", 40), true},
        {"title_40_kanji_and_1", IDC_SETTINGS_TITLE, Repeat("測", 40) + "a", false},
        {"title_80_half_katakana", IDC_SETTINGS_TITLE, Repeat("ｱ", 80), true},
        {"title_81_half_katakana", IDC_SETTINGS_TITLE, Repeat("ｱ", 81), false},
        {"path_60", IDC_DATA_PATH, "/" + Repeat("d", 59), true},
        {"path_61", IDC_DATA_PATH, "/" + Repeat("d", 60), false},
        {"path_30_kanji", IDC_DATA_PATH, Repeat("東", 30), true},
        {"path_31_kanji", IDC_DATA_PATH, Repeat("東", 31), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.log.clear();
        CDisplaySettingsDlg dlg;
        unsigned focus = 0;
        const int result = RunDialog(host, dlg, DistinctRecord(), [&] {
            // The text is put straight into the control, so an overlong one reaches the check on
            // OK even though the edit has a limit set.
            host.Edit(c.edit) = c.text;
            host.Press(IDOK);
            focus = host.dialogControls->focus;
        });
        EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
        if (c.accepted) {
            EXPECT_TRUE(Messages().empty());
            EXPECT_EQ(c.edit == IDC_DATA_PATH ? dlg.m_dataPath : dlg.m_title, c.text);
        } else {
            EXPECT_EQ(Messages(), std::vector<std::string>{Refusal(
                                      c.edit, LengthMessage(c.edit == IDC_DATA_PATH ? 60 : 80))});
            EXPECT_EQ(focus, c.edit);
        }
    }
}

// The data path is a line of the settings file: a path no line can hold is refused on OK, as
// a browsed file name can bring one in.
TEST_F(DisplaySettings, DataPathTheSettingsCannotHoldIsRefused) {
    struct Case {
        const char* name;
        std::string path;
        std::string refusal;  // empty: accepted
    };
    // Both refusals a path can meet here; an empty refusal in a case marks it as accepted.
    const std::string oneLine = OneLineMessage(), tooLong = LengthMessage(60);
    // The NUL case gives its length, 10, because a string built from the bare literal would end at
    // the NUL. The control bytes before "b.csv" are split off because b is a hex digit and would
    // be read as part of the escape. In the last case 63 columns stand before the line break, so
    // the length rule, checked first, gives the one message.
    const Case cases[] = {
        {"line_feed", "/q/a\nb.csv", oneLine},
        {"carriage_return", "/q/a\rb.csv", oneLine},
        {"crlf", "/q/\r\n.csv", oneLine},
        {"form_feed", "/q/a\fb.csv", oneLine},
        {"ctrl_z",
         "/q/a\x1A"
         "b.csv",
         oneLine},
        {"nul", std::string("/q/a\0b.csv", 10), oneLine},
        {"break_at_the_end", "/q/a.csv\n", oneLine},
        {"tab", "/q/a\tb.csv", ""},
        {"other_control_byte",
         "/q/a\x01"
         "b.csv",
         ""},
        {"japanese", "/計測/出力.csv", ""},
        // One field, one refusal: the first rule it breaks.
        {"too_long_and_a_line_break", "/q/" + std::string(60, 'a') + "\n.csv", tooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.log.clear();
        CDisplaySettingsDlg dlg;
        unsigned focus = 0;
        std::vector<unsigned> reads;
        const int result = RunDialog(host, dlg, DistinctRecord(), [&] {
            host.Edit(IDC_DATA_PATH) = c.path;
            // The title is read after the path, so a refused path must leave m_title as the record
            // had it.
            host.Edit(IDC_SETTINGS_TITLE) = "new title";
            host.Press(IDOK);
            focus = host.dialogControls->focus;
            reads = host.dialogControls->reads;
        });
        const bool accepted = c.refusal.empty();
        EXPECT_EQ(result, accepted ? IDOK : IDCANCEL);
        if (accepted) {
            EXPECT_TRUE(Messages().empty());
            EXPECT_EQ(dlg.m_dataPath, c.path);
            continue;
        }
        EXPECT_EQ(Messages(), std::vector<std::string>{Refusal(IDC_DATA_PATH, c.refusal)});
        EXPECT_EQ(focus, IDC_DATA_PATH);
        ASSERT_FALSE(reads.empty());
        EXPECT_EQ(reads.back(), IDC_DATA_PATH);
        EXPECT_EQ(dlg.m_title, DistinctRecord().title);
    }
}

// First an OK without edits into an empty record, then one with some fields changed. Together they
// show that the store carries over what the dialog has no edit for, and changes nothing beyond
// what was edited.
TEST_F(DisplaySettings, OkHandsBackEveryFieldUnchangedUnlessEdited) {
    const DisplayRecord in = DistinctRecord();
    {
        CDisplaySettingsDlg dlg;
        EXPECT_EQ(RunDialog(host, dlg, in, [&] { host.Press(IDOK); }), IDOK);
        DisplayRecord out;
        dlg.StoreToRecord(out);
        ExpectSameRecord(out, in);
    }
    CDisplaySettingsDlg dlg;
    host.colorAnswers = true;
    host.chosenColor = 0x00ABCDEF;
    EXPECT_EQ(RunDialog(host, dlg, in,
                        [&] {
                            host.Edit(IDC_GRID_WIDTH) = "9";
                            host.Edit(IDC_DATA_PATH) = "/tmp/q.csv";
                            host.Edit(IDC_SETTINGS_TITLE) = "";
                            host.Press(IDC_TRACE_COLOR);
                            host.Press(IDOK);
                        }),
              IDOK);
    DisplayRecord out = DistinctRecord();
    // No edit in this dialog holds comment1. The expected record keeps the loaded value, so the
    // store must write that over whatever the target held.
    out.comment1 = "overwritten";
    dlg.StoreToRecord(out);
    DisplayRecord expected = in;
    expected.widths[1] = 9;
    expected.dataPath = "/tmp/q.csv";
    expected.title = "";
    // The trace button belongs to the third line, so the chosen colour lands at index 2 and the
    // other colours stay.
    expected.colors[2] = 0x00ABCDEF;
    ExpectSameRecord(out, expected);
}

TEST_F(DisplaySettings, ColourButtonsEditTheirLine) {
    struct Case {
        const char* name;
        unsigned button;
        int index;
    };
    const Case cases[] = {
        {"frame", IDC_FRAME_COLOR, 0},
        {"grid", IDC_GRID_COLOR, 1},
        {"trace", IDC_TRACE_COLOR, 2},
    };
    const DisplayRecord in = DistinctRecord();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both answers of the chooser are tried: cancelled, the record must come back unchanged;
        // chosen, one colour differs.
        for (bool chosen : {false, true}) {
            SCOPED_TRACE(chosen ? "chosen" : "chooser cancelled");
            host.colorAnswers = chosen;
            host.chosenColor = 0x000000FF;
            // Reset so that a seed left by an earlier run cannot satisfy the check below.
            host.lastColorSeed = 0;
            CDisplaySettingsDlg dlg;
            RunDialog(host, dlg, in, [&] {
                host.Press(c.button);
                host.Press(IDOK);
            });
            // The chooser must open on the line's present colour, whether or not a new one is then
            // chosen.
            EXPECT_EQ(host.lastColorSeed, in.colors[c.index]);
            DisplayRecord out;
            dlg.StoreToRecord(out);
            DisplayRecord expected = in;
            if (chosen)
                expected.colors[c.index] = 0x000000FF;
            ExpectSameRecord(out, expected);
        }
    }
}

// The colour and file choosers both answer here, so there are real changes in the dialog for
// Cancel to drop.
TEST_F(DisplaySettings, CancelAfterChangesTransfersNothing) {
    host.colorAnswers = true;
    host.chosenColor = 0x00FFFFFF;
    host.chooserAnswers = true;
    host.chosenFile = "/elsewhere/new.csv";
    CDisplaySettingsDlg dlg;
    std::size_t readsBeforeCancel = 0;
    const int result = RunDialog(host, dlg, DistinctRecord(), [&] {
        host.Press(IDC_FRAME_COLOR);
        host.Press(IDC_BROWSE_DATA_PATH);
        // Typed after browsing, because browsing reads the edits too and would take 15 into
        // m_frameWidth. 15 is a valid width, so nothing but Cancel keeps it out.
        host.Edit(IDC_FRAME_WIDTH) = "15";
        // Counted after the browse for the same reason: the reads made up to here are expected,
        // and Cancel must add none.
        readsBeforeCancel = host.dialogControls->reads.size();
        host.Press(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(host.dialogControls->reads.size(), readsBeforeCancel);
    EXPECT_EQ(dlg.m_frameWidth, 10u);
}

// The chooser's folder is the path up to and including its last slash, so "/srv/qelt/out.csv"
// gives "/srv/qelt/" and a bare name gives an empty folder. The name passed is the full path as
// typed.
TEST_F(DisplaySettings, BrowseOpensTheChooserAtThePath) {
    struct Case {
        const char* name;
        std::string path;
        std::string folder;
    };
    const Case cases[] = {
        {"absolute", "/srv/qelt/out.csv", "/srv/qelt/"},
        {"bare_name", "out.csv", ""},
        {"empty", "", ""},
        {"folder_only", "/data/", "/data/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.log.clear();
        CDisplaySettingsDlg dlg;
        RunDialog(host, dlg, DistinctRecord(), [&] {
            host.Edit(IDC_DATA_PATH) = c.path;
            host.Press(IDC_BROWSE_DATA_PATH);
        });
        // The whole log is compared, so a message shown on the way would fail the case as well.
        EXPECT_EQ(host.log, (std::vector<std::string>{"dialog 130", "choose open"}));
        EXPECT_EQ(host.lastChooserFilter, "QELT File(*.csv)|*.csv|All File(*.*)|*.*||");
        EXPECT_EQ(host.lastChooserExt, ".csv");
        EXPECT_EQ(host.lastChooserFlags, OFN_CREATEPROMPT | OFN_HIDEREADONLY);
        EXPECT_EQ(host.lastChooserFolder, c.folder);
        EXPECT_EQ(host.lastChooserName, c.path);
    }
}

// The browse itself accepts a path over the limit: 1 + 56 + 4 makes 61 columns against 60. It
// stands in the edit for the user to see and is refused when OK is pressed.
TEST_F(DisplaySettings, BrowsedPathStandsInTheEditAndIsCheckedOnOk) {
    const std::string longPath = "/" + Repeat("p", 56) + ".csv";  // 61 wide
    host.chooserAnswers = true;
    host.chosenFile = longPath;
    CDisplaySettingsDlg dlg;
    std::string shown;
    std::vector<int> presses;
    const int result = RunDialog(host, dlg, DistinctRecord(), [&] {
        // A browse that refreshed the edits from the values loaded at the start would lose this
        // text.
        host.Edit(IDC_SETTINGS_TITLE) = "typed before browsing";
        host.Press(IDC_BROWSE_DATA_PATH);
        shown = host.Edit(IDC_DATA_PATH);
        presses.push_back(host.Press(IDOK));
        host.Edit(IDC_DATA_PATH) = "/q.csv";
        presses.push_back(host.Press(IDOK));
    });
    EXPECT_EQ(shown, longPath);
    // The controls can still be read after DoModal has returned.
    EXPECT_EQ(host.Edit(IDC_SETTINGS_TITLE), "typed before browsing");
    EXPECT_EQ(presses, (std::vector<int>{0, 1}));
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Messages(), std::vector<std::string>{Refusal(IDC_DATA_PATH, LengthMessage(60))});
    DisplayRecord out;
    dlg.StoreToRecord(out);
    EXPECT_EQ(out.dataPath, "/q.csv");
    EXPECT_EQ(out.title, "typed before browsing");
}

// Browsing reads the edits first, so the bad width is reported, but the refusal does not keep the
// chooser from opening.
TEST_F(DisplaySettings, BrowseWithARefusedWidthShowsTheMessageThenTheChooser) {
    CDisplaySettingsDlg dlg;
    RunDialog(host, dlg, DistinctRecord(), [&] {
        host.Edit(IDC_GRID_WIDTH) = "x";
        host.Press(IDC_BROWSE_DATA_PATH);
    });
    EXPECT_EQ(host.log, (std::vector<std::string>{
                            "dialog 130", "message " + Refusal(IDC_GRID_WIDTH, NumberMessage()),
                            "choose open"}));
    // The grid width comes before the path in the reading order, so the transfer stopped before
    // the path edit. The chooser gets the path the dialog already held, the record's.
    EXPECT_EQ(host.lastChooserName, DistinctRecord().dataPath);
}

// The chooser's name shows that the typed path was read before the chooser opened; the edit shows
// that cancelling put nothing in its place.
TEST_F(DisplaySettings, CancelledBrowseLeavesTheEdits) {
    host.chooserAnswers = false;
    CDisplaySettingsDlg dlg;
    RunDialog(host, dlg, DistinctRecord(), [&] {
        host.Edit(IDC_DATA_PATH) = "/typed.csv";
        host.Press(IDC_BROWSE_DATA_PATH);
    });
    EXPECT_EQ(host.Edit(IDC_DATA_PATH), "/typed.csv");
    EXPECT_EQ(host.lastChooserName, "/typed.csv");
}

}  // namespace
