// SPDX-License-Identifier: MIT
#include "framework/cmd_target.h"

// Resolves a command id against an object's chained tables, derived entries before base ones. An
// entry lacking what the code asks for is passed over, so the search can continue into the base
// tables.
int CCmdTarget::OnCmdMsg(unsigned id, int code, CCmdUI* ui) {
    return DispatchOwn(id, code, ui);
}

int CCmdTarget::DispatchOwn(unsigned id, int code, CCmdUI* ui) {
    for (const CmdTable* table = GetCommandTable(); table; table = table->base) {
        for (std::size_t i = 0; i < table->count; ++i) {
            const CmdEntry& e = table->entries[i];
            if (e.id != id)
                continue;
            if (code == kCommand && e.command) {
                e.command(*this);
                return 1;
            }
            if (code == kHasHandler && e.command)
                return 1;
            if (code == kUpdate && e.update && ui) {
                e.update(*this, *ui);
                return 1;
            }
        }
    }
    return 0;
}

void UpdateCommandUI(CCmdTarget& target, CCmdUI& ui) {
    // Must come before the update pass, whose handler may then override this default.
    ui.Enable(target.OnCmdMsg(ui.m_nID, CCmdTarget::kHasHandler, nullptr));
    target.OnCmdMsg(ui.m_nID, CCmdTarget::kUpdate, &ui);
}
