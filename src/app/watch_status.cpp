// SPDX-License-Identifier: MIT
#include "app/watch_status.h"

#include <cstdio>

namespace {

struct HoldText {
    WatchHold hold;
    const char* why;
    bool commandWorks;  // the take-now key reaches the window while this holds
};

// A dialog or menu has the keyboard itself; the key works once it is closed.
const HoldText kHoldTexts[] = {
    {WatchHold::kUnsavedComments, "注釈が未保存", true},
    {WatchHold::kDialog, "ダイアログを表示中", false},
    {WatchHold::kMenu, "メニューを表示中", false},
    {WatchHold::kPreview, "印刷プレビュー中", false},
    {WatchHold::kClosing, "終了中", false},
};

std::string TimeText(const LocalTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

}  // namespace

std::string WatchStatusText(const WatchStatus& status) {
    std::string text = "最終測定 " +
                       (status.taken ? TimeText(status.lastTaken) : std::string("なし")) +
                       "　監視中: " + status.path;
    if (status.polling)
        text += "（1 秒ごとに確認）";
    if (!status.waiting)
        return text + "\n次の測定を待っています";
    text += "\n新しい測定を保留中";
    for (const HoldText& h : kHoldTexts)
        if (h.hold == status.hold) {
            text += std::string("（") + h.why + "）";
            if (h.commandWorks)
                text += "。Ctrl+R で取り込み";
        }
    return text;
}
