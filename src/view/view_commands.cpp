#include "platform/frame_wnd.h"
#include "platform/win_app.h"
#include "view/qelt_print_view.h"

namespace {

enum : unsigned { kQuit = 32771 };

const CmdEntry kViewCommands[] = {
    {kQuit, [](CCmdTarget& t) { static_cast<CQeltPrintView&>(t).OnQuit(); }, nullptr},
};

}  // namespace

const CmdTable* CQeltPrintView::GetCommandTable() const {
    static const CmdTable table = {kViewCommands, sizeof kViewCommands / sizeof kViewCommands[0],
                                   CView::GetCommandTable()};
    return &table;
}

// Queued, so the command returns before the window's close runs.
void CQeltPrintView::OnQuit() {
    if (CFrameWnd* main = AfxGetMainWnd())
        main->PostClose();
}
