// SPDX-License-Identifier: MIT
#include "dialogs/display_settings_dlg.h"

#include <iterator>

#include "dialogs/dialog_ids.h"
#include "framework/data_exchange.h"
#include "framework/ui.h"
#include "text/text.h"

namespace {

constexpr unsigned kMaxWidth = 20;
constexpr int kDataPathLimit = 60;
constexpr int kTitleLimit = 80;

// The cast holds because only CDisplaySettingsDlg hands out kCommands. The lambdas are no members,
// so the handlers they call must be public.
CDisplaySettingsDlg& Self(CCmdTarget& t) {
    return static_cast<CDisplaySettingsDlg&>(t);
}

const CmdEntry kCommands[] = {
    {IDC_FRAME_COLOR, [](CCmdTarget& t) { Self(t).OnFrameColor(); }, nullptr},
    {IDC_GRID_COLOR, [](CCmdTarget& t) { Self(t).OnGridColor(); }, nullptr},
    {IDC_TRACE_COLOR, [](CCmdTarget& t) { Self(t).OnTraceColor(); }, nullptr},
    {IDC_BROWSE_DATA_PATH, [](CCmdTarget& t) { Self(t).OnBrowseDataPath(); }, nullptr},
};

}  // namespace

CDisplaySettingsDlg::CDisplaySettingsDlg(CFrameWnd* parent)
    : CDialog(IDD_DISPLAY_SETTINGS, parent) {}

const CmdTable* CDisplaySettingsDlg::GetCommandTable() const {
    static const CmdTable table = {kCommands, std::size(kCommands), nullptr};
    return &table;
}

// Keeps the whole record, so that what has no control here (the comments, the working folder,
// colours and widths 3 and 4) comes back unchanged from StoreToRecord.
void CDisplaySettingsDlg::LoadFromRecord(DisplayRecord record) {
    m_editRecord = record;
    // A negative width turns into a huge number, -1 into 4294967295 with 32 bits, which is above
    // kMaxWidth.
    m_frameWidth = static_cast<unsigned>(record.widths[0]);
    m_gridWidth = static_cast<unsigned>(record.widths[1]);
    m_traceWidth = static_cast<unsigned>(record.widths[2]);
    m_dataPath = record.dataPath;
    m_title = record.title;
}

// Replaces the caller's record whole: a change made to it since LoadFromRecord is lost. The
// colours need no copying, as ChooseLineColor writes them straight into m_editRecord.
void CDisplaySettingsDlg::StoreToRecord(DisplayRecord& record) {
    m_editRecord.widths[0] = static_cast<int>(m_frameWidth);
    m_editRecord.widths[1] = static_cast<int>(m_gridWidth);
    m_editRecord.widths[2] = static_cast<int>(m_traceWidth);
    m_editRecord.dataPath = m_dataPath;
    m_editRecord.title = m_title;
    record = m_editRecord;
}

void CDisplaySettingsDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_FRAME_WIDTH, m_frameWidth);
    DDV_MinMaxUInt(dx, m_frameWidth, 0, kMaxWidth);
    DDX_Text(dx, IDC_GRID_WIDTH, m_gridWidth);
    DDV_MinMaxUInt(dx, m_gridWidth, 0, kMaxWidth);
    DDX_Text(dx, IDC_TRACE_WIDTH, m_traceWidth);
    DDV_MinMaxUInt(dx, m_traceWidth, 0, kMaxWidth);
    DDX_Text(dx, IDC_DATA_PATH, m_dataPath);
    // The limit is for a path typed or chosen here; the one shown, which may be a longer
    // watched FILE, is no change and passes as it is.
    if (!dx.m_bSaveAndValidate || m_dataPath != m_editRecord.dataPath)
        DDV_MaxChars(dx, m_dataPath, kDataPathLimit);
    DDV_OneLine(dx, m_dataPath);
    DDX_Text(dx, IDC_SETTINGS_TITLE, m_title);
    DDV_MaxChars(dx, m_title, kTitleLimit);
}

// The colour lives in the dialog's copy of the record until the caller takes the result.
void CDisplaySettingsDlg::ChooseLineColor(int index) {
    UiHost* host = GetUiHost();
    // Not initialised: it is read only after ChooseColor has returned true. Without a host, or on
    // a cancelled choice, the old colour stays.
    COLORREF chosen;
    if (host && host->ChooseColor(m_editRecord.colors[index], chosen))
        m_editRecord.colors[index] = chosen;
}

void CDisplaySettingsDlg::OnBrowseDataPath() {
    // The chooser starts from what stands in the edits; a refused field is reported but does
    // not keep the chooser from opening.
    UpdateData(1);
    UiHost* host = GetUiHost();
    if (!host)
        return;
    std::string chosen;
    if (!host->ChooseFile(1, "QELT File(*.csv)|*.csv|All File(*.*)|*.*||", ".csv",
                          FolderOfPath(m_dataPath), m_dataPath, OFN_CREATEPROMPT | OFN_HIDEREADONLY,
                          chosen))
        return;
    m_dataPath = chosen;
    // Writes every field back to its control, not just the path. The UpdateData(1) above must come
    // first, or text typed before the chooser opened would give way to the older member values.
    UpdateData(0);
}
