// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

// The program's resources, given to the framework as tables. Each kind is looked up by its
// resource identifier, as the frame loads menu, shortcuts, icon and toolbar of one number.

// One row of a menu: a drop-down menu starts a group, items and separators follow in it.
struct MenuRow {
    enum Kind { kPopup, kItem, kSeparator };
    Kind kind;
    const char* text;  // label, a tab and the shortcut text where there is one; "&" marks Alt
    unsigned id;       // items only
};

// A keyboard shortcut: the Control key with an upper-case letter.
struct Accelerator {
    char letter;
    unsigned id;
};

// A string-table entry. Command prompts hold the long prompt, a line break and the short tip.
struct StringResource {
    unsigned id;
    const char* text;
};

// An image as an XPM array.
struct IconResource {
    unsigned id;
    const char* const* xpm;
};

// A toolbar: the strip of button images, left to right, and the buttons; id 0 is a separator.
struct ToolbarResource {
    unsigned id;
    const char* const* strip;
    int buttonWidth;
    int buttonHeight;
    const unsigned* buttons;
    std::size_t buttonCount;
    // The same images as SVG drawings, one per button left to right, drawn at every scale, with
    // "@ink" for the colour of their outlines; a button without one takes its strip image.
    const char* const* images = nullptr;
    std::size_t imageCount = 0;
};

// A control of a dialog template, placed in dialog units. Edits and push buttons are tab stops,
// in the order of the template.
struct DialogControl {
    enum Kind {
        kIcon,
        kStatic,          // left-aligned text, top of its rectangle
        kStaticNoPrefix,  // as kStatic, "&" shown as it is
        kCenteredText,
        kLeftTextVCentered,
        kGroupBox,  // caption at the left
        kCenteredGroupBox,
        kEdit,  // single line, bordered, scrolls sideways
        kDefPushButton,
        kPushButton,
    };
    Kind kind;
    unsigned id;       // 0xFFFF for controls nobody addresses
    const char* text;  // for kIcon the icon resource's number as text
    int x, y, cx, cy;
};

struct DialogTemplate {
    unsigned id;
    const char* caption;
    const char* faceName;
    int pointSize;
    int cx, cy;
    const DialogControl* controls;
    std::size_t controlCount;
};

template <class T>
struct ResourceTable {
    const T* rows;
    std::size_t count;
};

struct MenuResource {
    unsigned id;
    ResourceTable<MenuRow> rows;
};

struct AcceleratorResource {
    unsigned id;
    ResourceTable<Accelerator> keys;
};

struct ResourceSet {
    ResourceTable<MenuResource> menus;
    ResourceTable<AcceleratorResource> accelerators;
    ResourceTable<StringResource> strings;
    ResourceTable<IconResource> icons;
    ResourceTable<ToolbarResource> toolbars;
    ResourceTable<const DialogTemplate*> dialogs;
};

// The program registers its resources once, before the framework loads any of them.
void SetResources(const ResourceSet* resources);

const MenuResource* FindMenu(unsigned id);
const AcceleratorResource* FindAccelerators(unsigned id);
const IconResource* FindIcon(unsigned id);
const ToolbarResource* FindToolbar(unsigned id);
const DialogTemplate* FindDialog(unsigned id);
// The string of id; empty when there is none.
std::string LoadString(unsigned id);
// Field n (0-based) of a text whose fields are separated by line breaks; empty when missing.
std::string StringField(const std::string& text, int n);
