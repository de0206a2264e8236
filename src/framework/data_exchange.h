// SPDX-License-Identifier: MIT
#pragma once

#include <string>

class CDialog;

// One transfer between a dialog's controls and its fields. Transfers run in the order a
// dialog's DoDataExchange calls them; once a check has failed, the later ones do nothing, so
// the controls after the failing one are not read.
class CDataExchange {
public:
    CDataExchange(CDialog& dialog, int saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_dialog(dialog) {}

    // The edit the next check speaks of: it gets the focus when that check fails.
    void PrepareEditCtrl(unsigned id) { m_lastEdit = id; }
    unsigned LastEdit() const { return m_lastEdit; }
    // Refuses the transfer: shows message once, after the name of the last edit's field, in a
    // warning box owned by the dialog, and focuses that edit.
    void Fail(const std::string& message);
    int Failed() const { return m_failed; }
    CDialog& Dialog() const { return m_dialog; }

    const int m_bSaveAndValidate;  // 1: controls to fields, with the checks

private:
    CDialog& m_dialog;
    unsigned m_lastEdit = 0;
    int m_failed = 0;
};

// An unsigned whole number, shown in decimal. Read as optional blanks, decimal digits and
// optional blanks that fit in 32 bits, full-width digits and ideographic blanks as their ASCII
// forms; anything else is refused.
void DDX_Text(CDataExchange& dx, unsigned id, unsigned& value);
// A text, as it stands.
void DDX_Text(CDataExchange& dx, unsigned id, std::string& value);
// The number last transferred lies from min to max.
void DDV_MinMaxUInt(CDataExchange& dx, unsigned value, unsigned min, unsigned max);
// The text last transferred is at most count wide (edit_text.h); when the dialog opens this
// becomes the edit's typing limit.
void DDV_MaxChars(CDataExchange& dx, const std::string& value, int count);

// The text last transferred is one line of a text file (edit_text.h): a path that goes into the
// settings file holds no byte that ends or stops a line there.
void DDV_OneLine(CDataExchange& dx, const std::string& value);

// The reading rule of DDX_Text for numbers; 1 with value when text is such a number.
int ParseUnsignedText(const std::string& text, unsigned& value);

// The refusal texts, without the field they speak of.
std::string NumberMessage();
std::string RangeMessage(unsigned min, unsigned max);
std::string LengthMessage(int count);
std::string OneLineMessage();
