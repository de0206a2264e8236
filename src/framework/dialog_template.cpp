// SPDX-License-Identifier: MIT
#include <climits>

#include "framework/dialog.h"

namespace {

bool IsGroupBox(DialogControl::Kind kind) {
    return kind == DialogControl::kGroupBox || kind == DialogControl::kCenteredGroupBox;
}

bool IsLabel(DialogControl::Kind kind) {
    return kind == DialogControl::kStatic || kind == DialogControl::kStaticNoPrefix ||
           kind == DialogControl::kCenteredText || kind == DialogControl::kLeftTextVCentered;
}

bool Contains(const DialogControl& outer, const DialogControl& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.cx <= outer.x + outer.cx &&
           inner.y + inner.cy <= outer.y + outer.cy;
}

// The smallest group box around c; nullptr when there is none.
const DialogControl* GroupOf(const DialogTemplate& t, const DialogControl& c) {
    const DialogControl* best = nullptr;
    for (std::size_t i = 0; i < t.controlCount; ++i) {
        const DialogControl& g = t.controls[i];
        if (IsGroupBox(g.kind) && &g != &c && Contains(g, c) &&
            (!best || g.cx * g.cy < best->cx * best->cy))
            best = &g;
    }
    return best;
}

// The gap from a label to c when the label stands left of it on the same line or above it in
// the same column; -1 otherwise.
int LabelGap(const DialogControl& label, const DialogControl& c) {
    const bool sameLine = label.y < c.y + c.cy && c.y < label.y + label.cy;
    const bool sameColumn = label.x < c.x + c.cx && c.x < label.x + label.cx;
    if (sameLine && label.x + label.cx <= c.x)
        return c.x - (label.x + label.cx);
    if (sameColumn && label.y + label.cy <= c.y)
        return c.y - (label.y + label.cy);
    return -1;
}

// A caption without the blanks (ASCII or ideographic) that pad it.
std::string Trimmed(std::string text) {
    static const std::string kIdeographicSpace = "\xE3\x80\x80";
    for (;;) {
        if (!text.empty() && text.front() == ' ')
            text.erase(0, 1);
        else if (text.compare(0, 3, kIdeographicSpace) == 0)
            text.erase(0, 3);
        else if (!text.empty() && text.back() == ' ')
            text.pop_back();
        else if (text.size() >= 3 && text.compare(text.size() - 3, 3, kIdeographicSpace) == 0)
            text.erase(text.size() - 3);
        else
            return text;
    }
}

std::string Join(const std::string& a, const std::string& b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return a + " " + b;
}

// The label that names the edit c of group: the nearest one left of it on its line or above it
// in its column, inside the same group box; nullptr when there is none.
const DialogControl* LabelOf(const DialogTemplate& t, const DialogControl& c,
                             const DialogControl* group) {
    const DialogControl* label = nullptr;
    int bestGap = INT_MAX;
    for (std::size_t i = 0; i < t.controlCount; ++i) {
        const DialogControl& l = t.controls[i];
        if (!IsLabel(l.kind) || GroupOf(t, l) != group)
            continue;
        const int gap = LabelGap(l, c);
        if (gap >= 0 && gap < bestGap)
            bestGap = gap, label = &l;
    }
    return label;
}

std::string TextOf(const DialogControl* c) {
    return c && c->text ? Trimmed(c->text) : std::string();
}

}  // namespace

int IsTabStop(DialogControl::Kind kind) {
    return kind == DialogControl::kEdit || kind == DialogControl::kDefPushButton ||
                   kind == DialogControl::kPushButton
               ? 1
               : 0;
}

std::string AccessibleNameOf(const DialogTemplate& t, std::size_t index) {
    const DialogControl& c = t.controls[index];
    const DialogControl* group = GroupOf(t, c);
    const std::string groupName = group ? Trimmed(group->text ? group->text : "") : "";
    if (c.kind != DialogControl::kEdit)
        return Join(groupName, Trimmed(c.text ? c.text : ""));
    return Join(groupName, TextOf(LabelOf(t, c, group)));
}

std::string FieldNameOf(const DialogTemplate& t, unsigned editId) {
    for (std::size_t i = 0; i < t.controlCount; ++i) {
        const DialogControl& c = t.controls[i];
        if (c.kind != DialogControl::kEdit || c.id != editId)
            continue;
        const DialogControl* group = GroupOf(t, c);
        const std::string groupName = TextOf(group);
        const std::string label = TextOf(LabelOf(t, c, group));
        if (label.empty() || groupName.empty())
            return label.empty() ? groupName : label;
        // A label that several fields share ("線の太さ") says which one only with its box.
        int sharing = 0;
        for (std::size_t j = 0; j < t.controlCount; ++j)
            if (IsLabel(t.controls[j].kind) && TextOf(&t.controls[j]) == label)
                ++sharing;
        return sharing > 1 ? groupName + "の" + label : label;
    }
    return std::string();
}
