// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

// Command identifiers every part of the framework knows.
enum : unsigned {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_VIEW_TOOLBAR = 59392,
    AFX_IDW_TOOLBAR = 0xE800,
    IDOK = 1,
    IDCANCEL = 2,
};

// The enable and check state of one menu item or toolbar button, asked of the command route
// before the item is shown. An item starts enabled when some object on the route handles it.
class CCmdUI {
public:
    explicit CCmdUI(unsigned id) : m_nID(id) {}
    void Enable(int on = 1) { m_enabled = on ? 1 : 0; }
    void SetCheck(int check = 1) { m_checked = check ? 1 : 0; }

    unsigned m_nID;
    int m_enabled = 0;
    int m_checked = -1;  // -1: no handler said anything about the check mark
};

class CCmdTarget;

// One row of a command table: what runs for the command, and what updates its item.
struct CmdEntry {
    unsigned id;
    void (*command)(CCmdTarget& self);
    void (*update)(CCmdTarget& self, CCmdUI& ui);
};

// A class's command table, chained to its base class's table.
struct CmdTable {
    const CmdEntry* entries;
    std::size_t count;
    const CmdTable* base;
};

class CCmdTarget {
public:
    enum Code { kCommand, kUpdate, kHasHandler };

    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // Offers a command to this target (and, in derived classes, to the targets it routes to).
    // kCommand runs the handler, kUpdate runs the update handler with ui, kHasHandler only
    // asks whether a handler exists. 1 when this route took it.
    virtual int OnCmdMsg(unsigned id, int code, CCmdUI* ui);

protected:
    virtual const CmdTable* GetCommandTable() const { return nullptr; }
    // Looks id up in this object's own tables only.
    int DispatchOwn(unsigned id, int code, CCmdUI* ui);
};

// Runs the update for ui.m_nID along target's route: enabled when a handler exists, then the
// update handler, if any, has its say.
void UpdateCommandUI(CCmdTarget& target, CCmdUI& ui);
