// SPDX-License-Identifier: MIT
#include "app/app_resources.h"

#include <iterator>

#include "app/images.h"
#include "app/resource_ids.h"
#include "dialogs/dialog_templates.h"

namespace {

// Holds the program's menu, keys, strings, icons, toolbar and dialogs as constant tables and hands
// them out as one ResourceSet. Table pairs an array with the length taken from its type, so a row
// can be added without a count to keep in step. The command ids tie the tables together: a menu
// item, its key, its toolbar button and its text share one id, so a new command usually needs a
// row in several of them.
template <class T, std::size_t N>
constexpr ResourceTable<T> Table(const T (&rows)[N]) {
    return {rows, N};
}

// The list is flat: the rows after a kPopup belong to that menu until the next kPopup, so the
// place of a row decides its menu. The text after a tab only shows the key; the key itself works
// through kMainKeys, and the two have to be changed together.
const MenuRow kMainMenu[] = {
    {MenuRow::kPopup, "ﾌｧｲﾙ(&F)", 0},
    {MenuRow::kItem, "データ取り込み(&N)\tCtrl+N", ID_FILE_NEW},
    {MenuRow::kSeparator, nullptr, 0},
    {MenuRow::kItem, "既存のファイルを開く(&O)...\tCtrl+O", ID_OPEN_DATA_FILE},
    {MenuRow::kItem, "上書き保存(&S)\tCtrl+S", ID_SAVE_DATA_FILE},
    {MenuRow::kItem, "名前を付けて保存(&A)...", ID_SAVE_DATA_FILE_AS},
    {MenuRow::kSeparator, nullptr, 0},
    {MenuRow::kItem, "注釈設定", ID_ANNOTATION},
    {MenuRow::kSeparator, nullptr, 0},
    {MenuRow::kItem, "環境設定", ID_DISPLAY_SETTINGS},
    {MenuRow::kSeparator, nullptr, 0},
    {MenuRow::kItem, "印刷(&P)...\tCtrl+P", ID_FILE_PRINT},
    {MenuRow::kItem, "印刷ﾌﾟﾚﾋﾞｭｰ(&V)", ID_FILE_PRINT_PREVIEW},
    {MenuRow::kItem, "ﾌﾟﾘﾝﾀの設定(&R)...", ID_FILE_PRINT_SETUP},
    {MenuRow::kItem, "エクスポート...", ID_FILE_EXPORT},
    {MenuRow::kSeparator, nullptr, 0},
    {MenuRow::kItem, "待っている測定を取り込む(&W)\tCtrl+R", ID_TAKE_HELD_MEASUREMENT},
    {MenuRow::kSeparator, nullptr, 0},
    {MenuRow::kItem, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", ID_APP_EXIT},
    {MenuRow::kPopup, "表示(&V)", 0},
    {MenuRow::kItem, "ﾂｰﾙ ﾊﾞｰ(&T)", ID_VIEW_TOOLBAR},
    {MenuRow::kSeparator, nullptr, 0},
    {MenuRow::kItem, "基準ファイルの選択(&B)...", ID_CHOOSE_REFERENCE},
    {MenuRow::kItem, "基準の解除(&U)", ID_CLEAR_REFERENCE},
    {MenuRow::kPopup, "ﾍﾙﾌﾟ(&H)", 0},
    {MenuRow::kItem, "QeltPrint のﾊﾞｰｼﾞｮﾝ情報(&A)...", ID_APP_ABOUT},
};

// The menu, the keys, the toolbar, the main icon and the window's string share the id
// IDR_MAINFRAME, as is usual in MFC.
const MenuResource kMenus[] = {{IDR_MAINFRAME, Table(kMainMenu)}};

// Ctrl+O and Ctrl+S send the program's own open and save, the commands whose menu items show
// these keys; the framework's generic save would leave an empty file behind.
const Accelerator kMainKeys[] = {
    {'N', ID_FILE_NEW},   {'O', ID_OPEN_DATA_FILE},        {'S', ID_SAVE_DATA_FILE},
    {'P', ID_FILE_PRINT}, {'R', ID_TAKE_HELD_MEASUREMENT},
};

const AcceleratorResource kAccelerators[] = {{IDR_MAINFRAME, Table(kMainKeys)}};

// A command's text holds the long description, a line feed, then the short name for the tooltip.
// The IDR_MAINFRAME string has seven parts in MFC's order for a document type, so their order and
// number matter; the fifth is the extension .csv.
const StringResource kStrings[] = {
    {IDR_MAINFRAME,
     "QELT 印刷\n新規\nQeltPrint\nQELT測定データﾌｧｲﾙ (*.csv)\n.csv\nQeltPrint.Document\n"
     "QELT測定データﾌｧｲﾙ"},
    {IDS_APP_NAME, "QeltPrint"},
    {ID_QUIT, "終了業務\n終了"},
    {ID_DISPLAY_SETTINGS_BUTTON, "環境設定\n設定"},
    {ID_DISPLAY_SETTINGS, "環境設定\n設定"},
    {ID_OPEN_DATA_FILE, "既存のﾌｧｲﾙを開く\n開く"},
    {ID_SAVE_DATA_FILE, "ﾌｧｲﾙを上書きして保存\n保存"},
    {ID_SAVE_DATA_FILE_AS, "作業中のﾌｧｲﾙを新しい名前で保存\n名前をつけて保存"},
    {ID_ANNOTATION, "注釈設定\n注釈"},
    {ID_FILE_EXPORT, "表示中の測定を PDF、PNG または SVG で書き出し\nエクスポート"},
    {ID_CHOOSE_REFERENCE, "比較する基準のﾌｧｲﾙと許容範囲を選択\n基準"},
    {ID_CLEAR_REFERENCE, "基準との比較をやめる\n基準の解除"},
    {ID_FILE_NEW, "新規データの取込\n新規取込"},
    {ID_FILE_PRINT_SETUP, "ﾌﾟﾘﾝﾀ/印刷ｵﾌﾟｼｮﾝの変更\n印刷設定"},
    {ID_FILE_PRINT, "作業中のﾌｧｲﾙを印刷\n印刷"},
    {ID_FILE_PRINT_PREVIEW, "印刷ｲﾒｰｼﾞを表示\n印刷ﾌﾟﾚﾋﾞｭｰ"},
    {ID_APP_ABOUT, "ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示\nﾊﾞｰｼﾞｮﾝ情報"},
    {ID_APP_EXIT, "ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示\n終了"},
    {ID_VIEW_TOOLBAR, "ﾂｰﾙ ﾊﾞｰの 表示/非表示\nﾂｰﾙ ﾊﾞｰの表示切り替え"},
    {ID_TAKE_HELD_MEASUREMENT,
     "監視で待っている新しい測定を今すぐ取り込む\n待っている測定を取り込む"},
};

const IconResource kIcons[] = {
    {IDR_MAINFRAME, kAppIcon},
    {IDR_QELTPRTYPE, kDocIcon},
};

// A 0 is a gap between groups, not a command. The gaps count in the array's size: 9 entries for 7
// buttons.
const unsigned kMainButtons[] = {
    ID_FILE_NEW,
    ID_OPEN_DATA_FILE,
    ID_SAVE_DATA_FILE,
    ID_ANNOTATION,
    ID_FILE_PRINT,
    0,
    ID_DISPLAY_SETTINGS_BUTTON,
    0,
    ID_QUIT,
};

const ToolbarResource kToolbars[] = {
    {IDR_MAINFRAME, kToolbarStrip, 16, 15, kMainButtons, std::size(kMainButtons), kToolbarImages,
     kToolbarImageCount},
};

const DialogControl kAboutControls[] = {
    {DialogControl::kIcon, IDC_STATIC, "128", 11, 17, 20, 20},
    {DialogControl::kStaticNoPrefix, IDC_STATIC, "QeltPrint Version 1.0", 40, 10, 75, 8},
    {DialogControl::kStatic, IDC_STATIC, "周波数特性の印刷", 40, 25, 85, 8},
    {DialogControl::kDefPushButton, IDOK, "OK", 130, 10, 50, 14},
};

// The controls have to fit into the width of 189 and the height of 55: the OK button ends at 130 +
// 50 = 180 across and 10 + 14 = 24 down.
const DialogTemplate kAboutBox = {
    IDD_ABOUTBOX, "QeltPrintのﾊﾞｰｼﾞｮﾝ情報", "ＭＳ Ｐゴシック",        9, 189,
    55,           kAboutControls,           std::size(kAboutControls)};

// Pointers, since only the About box is defined here and the other templates come from the
// dialogs' own header.
const DialogTemplate* const kDialogs[] = {&kAboutBox, &kDisplaySettingsTemplate,
                                          &kAnnotationTemplate, &kToleranceTemplate};

// Filled by position, so the order has to follow the fields of ResourceSet.
const ResourceSet kResources = {
    Table(kMenus), Table(kAccelerators), Table(kStrings),
    Table(kIcons), Table(kToolbars),     Table(kDialogs),
};

}  // namespace

// The set and its tables last for the whole run, so a caller may keep the reference.
const ResourceSet& QeltPrintResources() {
    return kResources;
}
