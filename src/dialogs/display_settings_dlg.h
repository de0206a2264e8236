// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "document/display_record.h"
#include "framework/dialog.h"

// The display settings: print title, width and colour of the outer frame, the grid and the
// data line, and the path of the QELT output file. It edits its own copy of a record; the
// caller takes the result with StoreToRecord after IDOK.
class CDisplaySettingsDlg : public CDialog {
public:
    explicit CDisplaySettingsDlg(CFrameWnd* parent = nullptr);
    ~CDisplaySettingsDlg() override = default;

    void LoadFromRecord(DisplayRecord record);
    void StoreToRecord(DisplayRecord& record);

    void OnFrameColor() { ChooseLineColor(0); }
    void OnGridColor() { ChooseLineColor(1); }
    void OnTraceColor() { ChooseLineColor(2); }
    void OnBrowseDataPath();

    unsigned m_frameWidth = 0;
    unsigned m_gridWidth = 0;
    unsigned m_traceWidth = 0;
    std::string m_dataPath;
    std::string m_title;
    DisplayRecord m_editRecord;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    const CmdTable* GetCommandTable() const override;

private:
    void ChooseLineColor(int index);
};
