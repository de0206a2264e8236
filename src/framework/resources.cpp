// SPDX-License-Identifier: MIT
#include "framework/resources.h"

namespace {

// Answers resource lookups from the one set given to SetResources. The set is borrowed, so it must
// outlive the pointers the Find functions return into it; LoadString returns a copy. Before a set
// is registered, lookups give nullptr or an empty string.
const ResourceSet* g_resources = nullptr;

template <class T>
const T* FindById(const ResourceTable<T>& table, unsigned id) {
    // A linear search: with duplicate identifiers the first row wins.
    for (std::size_t i = 0; i < table.count; ++i)
        if (table.rows[i].id == id)
            return &table.rows[i];
    return nullptr;
}

}  // namespace

void SetResources(const ResourceSet* resources) {
    g_resources = resources;
}

const MenuResource* FindMenu(unsigned id) {
    return g_resources ? FindById(g_resources->menus, id) : nullptr;
}

const AcceleratorResource* FindAccelerators(unsigned id) {
    return g_resources ? FindById(g_resources->accelerators, id) : nullptr;
}

const IconResource* FindIcon(unsigned id) {
    return g_resources ? FindById(g_resources->icons, id) : nullptr;
}

const ToolbarResource* FindToolbar(unsigned id) {
    return g_resources ? FindById(g_resources->toolbars, id) : nullptr;
}

const DialogTemplate* FindDialog(unsigned id) {
    if (!g_resources)
        return nullptr;
    // These rows are pointers to templates, so FindById, which reads id from the row itself, does
    // not fit.
    const auto& table = g_resources->dialogs;
    for (std::size_t i = 0; i < table.count; ++i)
        if (table.rows[i]->id == id)
            return table.rows[i];
    return nullptr;
}

std::string LoadString(unsigned id) {
    const StringResource* s = g_resources ? FindById(g_resources->strings, id) : nullptr;
    return s ? std::string(s->text) : std::string();
}

std::string StringField(const std::string& text, int n) {
    std::size_t start = 0;
    // For "A\nB\nC" and n = 1, start moves from 0 to 2, the next break is at 3, and one character,
    // "B", is returned. For n = 3 the breaks run out and the result is empty.
    for (int i = 0; i < n; ++i) {
        const std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos)
            return std::string();
        start = nl + 1;
    }
    const std::size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
