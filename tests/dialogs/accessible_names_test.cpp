// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dialogs/dialog_ids.h"
#include "dialogs/dialog_templates.h"
#include "framework/dialog.h"

namespace {

// What a screen reader says for each control that takes the focus.
std::map<unsigned, std::string> TabStopNames(const DialogTemplate& t) {
    // The map is keyed by identifier, so the order of the controls in the template does not
    // matter; if two tab stops shared an identifier, the later name would replace the earlier.
    std::map<unsigned, std::string> names;
    for (std::size_t i = 0; i < t.controlCount; ++i)
        if (IsTabStop(t.controls[i].kind))
            names[t.controls[i].id] = AccessibleNameOf(t, i);
    return names;
}

TEST(AccessibleNames, ComeFromGroupCaptionAndLabel) {
    // Whole maps are compared, so a tab stop that is missing or extra fails as well as a wrong
    // name. Box caption and label are joined by a blank, as in "外枠設定 線の太さ"; a control with just
    // one of them is named by that one.
    const std::map<unsigned, std::string> settings = {
        {IDC_SETTINGS_TITLE, "印刷タイトル"},
        {IDC_FRAME_WIDTH, "外枠設定 線の太さ"},
        {IDC_FRAME_COLOR, "外枠設定 色設定"},
        {IDC_GRID_WIDTH, "罫線設定 線の太さ"},
        {IDC_GRID_COLOR, "罫線設定 色設定"},
        {IDC_TRACE_WIDTH, "データ線設定 線の太さ"},
        {IDC_TRACE_COLOR, "データ線設定 色設定"},
        {IDC_DATA_PATH, "QELT が出力するデータファイル"},
        {IDC_BROWSE_DATA_PATH, "QELT が出力するデータファイル 検索"},
        {1, "OK"},
        {2, "ｷｬﾝｾﾙ"},
    };
    EXPECT_EQ(TabStopNames(kDisplaySettingsTemplate), settings);
    // The comment edits are announced with the caption of their box, while the refusal names
    // tested below leave it out.
    const std::map<unsigned, std::string> annotation = {
        {IDC_COMMENT1, "注釈（コメント） 注釈１"},
        {IDC_COMMENT2, "注釈（コメント） 注釈２"},
        {IDC_COMMENT3, "注釈（コメント） 注釈３"},
        {IDC_ANNOTATION_TITLE, "印刷タイトル"},
        {1, "OK"},
        {2, "ｷｬﾝｾﾙ"},
    };
    EXPECT_EQ(TabStopNames(kAnnotationTemplate), annotation);
}

// The field a refusal message names, for every edit: the caption of its box and its label, or
// the one of them that tells it apart from the others.
TEST(FieldNames, ComeFromGroupCaptionAndLabel) {
    struct Case {
        const char* name;
        const DialogTemplate& t;
        unsigned edit;
        const char* field;
    };
    // Here caption and label are joined by "の" instead of a blank: "外枠設定の線の太さ". The three comments
    // share one caption, so the label alone tells them apart. An identifier that is not in the
    // template gives an empty name.
    const Case cases[] = {
        {"settings title", kDisplaySettingsTemplate, IDC_SETTINGS_TITLE, "印刷タイトル"},
        {"frame width", kDisplaySettingsTemplate, IDC_FRAME_WIDTH, "外枠設定の線の太さ"},
        {"grid width", kDisplaySettingsTemplate, IDC_GRID_WIDTH, "罫線設定の線の太さ"},
        {"trace width", kDisplaySettingsTemplate, IDC_TRACE_WIDTH, "データ線設定の線の太さ"},
        {"data path", kDisplaySettingsTemplate, IDC_DATA_PATH, "QELT が出力するデータファイル"},
        {"comment 1", kAnnotationTemplate, IDC_COMMENT1, "注釈１"},
        {"comment 2", kAnnotationTemplate, IDC_COMMENT2, "注釈２"},
        {"comment 3", kAnnotationTemplate, IDC_COMMENT3, "注釈３"},
        {"annotation title", kAnnotationTemplate, IDC_ANNOTATION_TITLE, "印刷タイトル"},
        {"no such control", kAnnotationTemplate, 4711, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FieldNameOf(c.t, c.edit), c.field);
    }
}

}  // namespace
