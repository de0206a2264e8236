// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "framework/resources.h"

class CFrameWnd;

// The frame's toolbar: styles, identifier, buttons loaded from a toolbar resource, visibility.
class CToolBar {
public:
    // 1 on success. The bar registers with its frame under id, as the frame's control bar.
    int CreateEx(CFrameWnd* parent, std::uint32_t ctrlStyle, std::uint32_t style, int left, int top,
                 int right, int bottom, unsigned id);
    // Loads the buttons and images of resource id and builds them; 1 on success.
    int LoadToolBar(unsigned id);

    unsigned GetDlgCtrlID() const { return m_id; }
    std::uint32_t GetCtrlStyle() const { return m_ctrlStyle; }
    std::uint32_t GetBarStyle() const { return m_style; }
    const ToolbarResource* GetResource() const { return m_resource; }
    int IsVisible() const { return m_visible; }
    void SetVisible(int visible) { m_visible = visible ? 1 : 0; }

private:
    CFrameWnd* m_parent = nullptr;
    std::uint32_t m_ctrlStyle = 0;
    std::uint32_t m_style = 0;
    unsigned m_id = 0;
    const ToolbarResource* m_resource = nullptr;
    int m_visible = 0;
};
