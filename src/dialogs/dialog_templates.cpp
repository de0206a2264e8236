// SPDX-License-Identifier: MIT
#include "dialogs/dialog_templates.h"

#include "dialogs/dialog_ids.h"
#include "framework/cmd_target.h"

namespace {

// Lays out the display settings, annotation and tolerance dialogs as constant tables. A control
// row gives kind, id, text, position and size; a template joins a table of rows with the dialog's
// id, caption, font and size. Frames and labels share the id kStatic, so code cannot tell them
// apart by id, while the controls a user works with have ids of their own.
constexpr unsigned kStatic = 0xFFFF;
// The name's letters are full-width; a plain ASCII spelling would be a different string.
constexpr const char* kDialogFace = "ＭＳ Ｐゴシック";

// Takes the array by reference, so N comes from its type and an added row is counted without a
// second edit. A pointer does not compile here, where a division of sizes would give a wrong
// count.
template <std::size_t N>
constexpr std::size_t CountOf(const DialogControl (&)[N]) {
    return N;
}

// Rows in template order, which is the tab order.
const DialogControl kDisplaySettingsControls[] = {
    {DialogControl::kEdit, IDC_SETTINGS_TITLE, "", 20, 25, 195, 12},
    {DialogControl::kEdit, IDC_FRAME_WIDTH, "", 20, 80, 45, 12},
    {DialogControl::kPushButton, IDC_FRAME_COLOR, "色設定", 20, 100, 45, 12},
    {DialogControl::kEdit, IDC_GRID_WIDTH, "", 95, 80, 45, 12},
    {DialogControl::kPushButton, IDC_GRID_COLOR, "色設定", 95, 100, 45, 12},
    {DialogControl::kEdit, IDC_TRACE_WIDTH, "", 170, 80, 45, 12},
    {DialogControl::kPushButton, IDC_TRACE_COLOR, "色設定", 170, 100, 45, 12},
    {DialogControl::kEdit, IDC_DATA_PATH, "", 20, 145, 150, 12},
    {DialogControl::kPushButton, IDC_BROWSE_DATA_PATH, "検索", 180, 145, 35, 12},
    {DialogControl::kDefPushButton, IDOK, "OK", 175, 180, 50, 14},
    {DialogControl::kPushButton, IDCANCEL, "ｷｬﾝｾﾙ", 120, 180, 50, 14},
    {DialogControl::kCenteredGroupBox, kStatic, "外枠設定", 10, 55, 65, 65},
    {DialogControl::kCenteredText, kStatic, "線の太さ", 20, 70, 45, 8},
    {DialogControl::kCenteredGroupBox, kStatic, "罫線設定", 85, 55, 65, 65},
    {DialogControl::kCenteredText, kStatic, "線の太さ", 95, 70, 45, 8},
    {DialogControl::kCenteredGroupBox, kStatic, "データ線設定", 160, 55, 65, 65},
    {DialogControl::kCenteredText, kStatic, "線の太さ", 170, 70, 45, 8},
    {DialogControl::kCenteredGroupBox, kStatic, "QELT が出力するデータファイル", 10, 131, 215, 35},
    {DialogControl::kCenteredGroupBox, kStatic, "印刷タイトル", 10, 10, 215, 35},
};

// Row order, not id order, sets the tab order: the three comments come before the title, although
// the title has the lowest id. Moving a row therefore changes how the keyboard walks the dialog.
const DialogControl kAnnotationControls[] = {
    {DialogControl::kEdit, IDC_COMMENT1, "", 45, 30, 205, 12},
    {DialogControl::kEdit, IDC_COMMENT2, "", 45, 55, 205, 12},
    {DialogControl::kEdit, IDC_COMMENT3, "", 45, 80, 205, 12},
    {DialogControl::kEdit, IDC_ANNOTATION_TITLE, "", 25, 135, 170, 12},
    {DialogControl::kDefPushButton, IDOK, "OK", 220, 125, 45, 14},
    {DialogControl::kPushButton, IDCANCEL, "ｷｬﾝｾﾙ", 220, 145, 45, 14},
    {DialogControl::kGroupBox, kStatic, "　印刷タイトル　", 10, 115, 200, 45},
    {DialogControl::kLeftTextVCentered, kStatic, "注釈１", 20, 30, 20, 10},
    {DialogControl::kLeftTextVCentered, kStatic, "注釈２", 20, 55, 20, 10},
    {DialogControl::kLeftTextVCentered, kStatic, "注釈３", 20, 80, 20, 10},
    {DialogControl::kGroupBox, kStatic, "　注釈（コメント）　", 10, 10, 255, 95},
};

// IDC_TOLERANCE has the same number as IDC_FRAME_WIDTH and IDC_ANNOTATION_TITLE, so an id
// identifies a control only within its own dialog.
const DialogControl kToleranceControls[] = {
    {DialogControl::kEdit, IDC_TOLERANCE, "", 20, 40, 80, 12},
    {DialogControl::kDefPushButton, IDOK, "OK", 125, 20, 45, 14},
    {DialogControl::kPushButton, IDCANCEL, "ｷｬﾝｾﾙ", 125, 40, 45, 14},
    {DialogControl::kGroupBox, kStatic, "　許容範囲 (dB)　", 10, 10, 100, 50},
    {DialogControl::kLeftTextVCentered, kStatic, "3 または 上,下", 20, 22, 80, 10},
};

}  // namespace

// The size must cover the outermost controls: here they end at 225 across (175 + 50) and 194 down
// (180 + 14), inside 239 by 209.
const DialogTemplate kDisplaySettingsTemplate = {IDD_DISPLAY_SETTINGS,
                                                 "表示設定",
                                                 kDialogFace,
                                                 9,
                                                 239,
                                                 209,
                                                 kDisplaySettingsControls,
                                                 CountOf(kDisplaySettingsControls)};

// The frames reach 265 across (10 + 255) and 160 down (115 + 45), inside 279 by 175.
const DialogTemplate kAnnotationTemplate = {IDD_ANNOTATION,
                                            "ﾀﾞｲｱﾛｸﾞ",
                                            kDialogFace,
                                            9,
                                            279,
                                            175,
                                            kAnnotationControls,
                                            CountOf(kAnnotationControls)};

// The buttons end at 170 across (125 + 45) and the frame at 60 down (10 + 50), which leaves 10
// units on both sides of 180 by 70.
const DialogTemplate kToleranceTemplate = {
    IDD_TOLERANCE,      "基準の許容範囲",           kDialogFace, 9, 180, 70,
    kToleranceControls, CountOf(kToleranceControls)};
