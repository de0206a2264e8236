// SPDX-License-Identifier: MIT
#include "framework/data_exchange.h"

#include <cstdint>

#include "framework/dialog.h"
#include "framework/ui.h"
#include "text/edit_text.h"

namespace {

enum : unsigned {
    kAppTitleString = 0xE000,  // the application's name in the string table
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The controls a transfer of the edit id works on; nullptr once the transfer has stopped.
DialogControls* BeginTransfer(CDataExchange& dx, unsigned id) {
    if (dx.Failed())
        return nullptr;
    // Set before any value moves, so that a check failing afterwards names and focuses this edit.
    dx.PrepareEditCtrl(id);
    return dx.Dialog().Controls();
}

}  // namespace

void CDataExchange::Fail(const std::string& message) {
    // Set before the message box opens; from here on every DDX and DDV call for this exchange
    // returns without doing anything.
    m_failed = 1;
    // Several edits share a label ("線の太さ"), so the message says which field it means.
    std::string text = message;
    if (const DialogTemplate* t = m_dialog.GetTemplate()) {
        const std::string field = FieldNameOf(*t, m_lastEdit);
        if (!field.empty())
            text = field + ": " + message;
    }
    std::string caption = LoadString(kAppTitleString);
    if (caption.empty())
        caption = "QeltPrint";
    if (UiHost* host = GetUiHost())
        host->MessageBox(text, caption, MB_OK | MB_ICONWARNING);
    // Zero means no edit has been prepared, so there is nothing to focus.
    if (m_lastEdit)
        if (DialogControls* controls = m_dialog.Controls())
            controls->SetFocus(m_lastEdit);
}

int ParseUnsignedText(const std::string& typed, unsigned& value) {
    const std::string text = NumberText(typed);
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    const std::size_t digits = i;
    std::uint64_t n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        n = n * 10 + static_cast<unsigned>(text[i] - '0');
        // Checked after each digit, so n is at most 4294967295 before it is multiplied and the
        // 64-bit value cannot wrap. 4294967295 is accepted, 4294967296 refused.
        if (n > UINT32_MAX)
            return 0;
    }
    // Catches empty text and text of blanks alone, where the digit loop never advanced.
    if (i == digits)
        return 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    // Anything left after the trailing blanks refuses the whole text, such as "12a" or "1 2".
    if (i != text.size())
        return 0;
    // Written only on success; a refused text leaves the caller's value as it was.
    value = static_cast<unsigned>(n);
    return 1;
}

std::string NumberMessage() {
    return "0 以上の整数を入力してください。";
}

std::string RangeMessage(unsigned min, unsigned max) {
    return std::to_string(min) + " から " + std::to_string(max) + " までの整数を入力してください。";
}

std::string LengthMessage(int count) {
    // A full-width character counts as two, so a limit of 5 is shown as 5 half-width or 2
    // full-width characters.
    return "半角 " + std::to_string(count) + " 文字（全角 " + std::to_string(count / 2) +
           " 文字）以内で入力してください。";
}

std::string OneLineMessage() {
    return "改行、改ページ、Ctrl-Z、NUL を含むパスは設定ファイルに保存できません。";
}

void DDX_Text(CDataExchange& dx, unsigned id, unsigned& value) {
    DialogControls* controls = BeginTransfer(dx, id);
    if (!controls)
        return;
    if (!dx.m_bSaveAndValidate) {
        controls->SetText(id, std::to_string(value));
        return;
    }
    // Parsed into a local first, so the dialog's field changes only when the text is a valid
    // number.
    unsigned read;
    if (!ParseUnsignedText(controls->GetText(id), read)) {
        dx.Fail(NumberMessage());
        return;
    }
    value = read;
}

void DDX_Text(CDataExchange& dx, unsigned id, std::string& value) {
    DialogControls* controls = BeginTransfer(dx, id);
    if (!controls)
        return;
    if (dx.m_bSaveAndValidate)
        value = controls->GetText(id);
    else
        controls->SetText(id, value);
}

void DDV_MinMaxUInt(CDataExchange& dx, unsigned value, unsigned min, unsigned max) {
    if (dx.Failed() || !dx.m_bSaveAndValidate)
        return;
    // Both ends are allowed: with 1 to 10, the values 1 and 10 pass while 0 and 11 fail.
    if (value < min || value > max)
        dx.Fail(RangeMessage(min, max));
}

void DDV_MaxChars(CDataExchange& dx, const std::string& value, int count) {
    if (dx.Failed())
        return;
    if (!dx.m_bSaveAndValidate) {
        // The limit goes to the edit prepared last, so this call must directly follow the DDX_Text
        // of the same edit.
        if (DialogControls* controls = dx.Dialog().Controls())
            controls->SetLimit(dx.LastEdit(), count);
        return;
    }
    if (TextWidth(value) > count)
        dx.Fail(LengthMessage(count));
}

void DDV_OneLine(CDataExchange& dx, const std::string& value) {
    // Runs only when saving; filling the controls never raises this refusal.
    if (dx.Failed() || !dx.m_bSaveAndValidate)
        return;
    if (!IsOneLine(value))
        dx.Fail(OneLineMessage());
}
