// SPDX-License-Identifier: MIT
#include "framework/toolbar.h"

#include "framework/frame_wnd.h"
#include "framework/ui.h"
#include "framework/window_styles.h"

// Ties a toolbar to its frame in two steps: CreateEx needs a frame whose window exists and works
// once per bar, then LoadToolBar finds the resource and has the frame's peer build the buttons
// from it.
int CToolBar::CreateEx(CFrameWnd* parent, std::uint32_t ctrlStyle, std::uint32_t style, int, int,
                       int, int, unsigned id) {
    if (!parent || !parent->GetPeer() || m_parent)
        return 0;
    m_parent = parent;
    m_ctrlStyle = ctrlStyle;
    m_style = style;
    m_id = id;
    m_visible = (style & WS_VISIBLE) ? 1 : 0;
    parent->AddControlBar(this);
    return 1;
}

int CToolBar::LoadToolBar(unsigned id) {
    if (!m_parent)
        return 0;
    m_resource = FindToolbar(id);
    if (!m_resource)
        return 0;
    return m_parent->GetPeer()->CreateToolBar(*this);
}
