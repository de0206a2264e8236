// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/app_resources.h"
#include "app/resource_ids.h"

namespace {

// Each test starts with the program's resource table installed, because the lookups below (menu,
// accelerators, toolbar, strings) are called without naming a table.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { SetResources(&QeltPrintResources()); }
};

TEST_F(ResourcesTest, MenuIdentifiersAreUniqueAndEveryItemHasAPrompt) {
    const MenuResource* menu = FindMenu(IDR_MAINFRAME);
    ASSERT_NE(menu, nullptr);
    std::set<unsigned> seen;
    for (std::size_t i = 0; i < menu->rows.count; ++i) {
        // Rows of another kind are skipped, so only items need an identifier of their own and a
        // prompt.
        const MenuRow& row = menu->rows.rows[i];
        if (row.kind != MenuRow::kItem)
            continue;
        SCOPED_TRACE(row.text);
        // insert reports false when the identifier is already in the set, so the second item to
        // use it fails here while the loop goes on to the rest.
        EXPECT_TRUE(seen.insert(row.id).second) << "identifier " << row.id << " twice";
        // Fields count from 0, so this asks for the second one; a string with only a first field
        // fails.
        EXPECT_FALSE(StringField(LoadString(row.id), 1).empty());
    }
}

TEST_F(ResourcesTest, ShortcutsDoNotClashAndMatchTheMenuTexts) {
    const AcceleratorResource* keys = FindAccelerators(IDR_MAINFRAME);
    ASSERT_NE(keys, nullptr);
    std::map<char, unsigned> byLetter;
    for (std::size_t i = 0; i < keys->keys.count; ++i) {
        const Accelerator& key = keys->keys.rows[i];
        EXPECT_TRUE(key.letter >= 'A' && key.letter <= 'Z') << key.letter;
        // emplace keeps the first entry for a letter, so after a clash the menu check below still
        // compares with the first command.
        EXPECT_TRUE(byLetter.emplace(key.letter, key.id).second) << "Ctrl+" << key.letter;
    }
    // A menu item that shows "Ctrl+X" must be the command that key sends, and every key is
    // shown on some item.
    const MenuResource* menu = FindMenu(IDR_MAINFRAME);
    std::set<char> shown;
    for (std::size_t i = 0; i < menu->rows.count; ++i) {
        const MenuRow& row = menu->rows.rows[i];
        if (row.kind != MenuRow::kItem)
            continue;
        const std::string text = row.text;
        // The shortcut is what follows the tab, and an item without a tab shows none.
        const std::size_t tab = text.find('\t');
        if (tab == std::string::npos)
            continue;
        const std::string shortcut = text.substr(tab + 1);
        SCOPED_TRACE(text);
        // The exact length must hold before shortcut[5] is read: "Ctrl+" fills positions 0 to 4
        // and the letter is at 5.
        ASSERT_EQ(shortcut.size(), 6u);
        ASSERT_EQ(shortcut.substr(0, 5), "Ctrl+");
        const char letter = shortcut[5];
        // This has to stop the test before the next line, since operator[] would add an unknown
        // letter with identifier 0 and so change the final size comparison.
        ASSERT_TRUE(byLetter.count(letter));
        EXPECT_EQ(byLetter[letter], row.id);
        shown.insert(letter);
    }
    // Each letter in shown was found in byLetter, so equal sizes mean equal sets; a key that no
    // item shows leaves shown smaller.
    EXPECT_EQ(shown.size(), byLetter.size());
}

TEST_F(ResourcesTest, ToolbarStripHoldsOneImagePerButton) {
    const ToolbarResource* bar = FindToolbar(IDR_MAINFRAME);
    ASSERT_NE(bar, nullptr);
    int buttons = 0;
    for (std::size_t i = 0; i < bar->buttonCount; ++i) {
        // A zero entry stands for no command: it has no prompt and takes no room in the strip.
        if (bar->buttons[i] == 0)
            continue;
        ++buttons;
        EXPECT_FALSE(StringField(LoadString(bar->buttons[i]), 1).empty()) << bar->buttons[i];
    }
    int width = 0, height = 0, colors = 0, perPixel = 0;
    // The strip is laid out like an XPM image: this header, then one line per colour, then the
    // pixel rows. With 16 colours the first pixel row would be strip[17].
    ASSERT_EQ(std::sscanf(bar->strip[0], "%d %d %d %d", &width, &height, &colors, &perPixel), 4);
    EXPECT_EQ(width, buttons * bar->buttonWidth);
    EXPECT_EQ(height, bar->buttonHeight);
    for (int row = 0; row < height; ++row)
        EXPECT_EQ(std::string(bar->strip[1 + colors + row]).size(), static_cast<std::size_t>(width))
            << "row " << row;
    // The drawn images: one per button, each a drawing of the button's size with its ink.
    ASSERT_EQ(bar->imageCount, static_cast<std::size_t>(buttons));
    const std::string size = "viewBox='0 0 " + std::to_string(bar->buttonWidth) + " " +
                             std::to_string(bar->buttonHeight) + "'";
    for (std::size_t i = 0; i < bar->imageCount; ++i) {
        const std::string svg = bar->images[i];
        // rfind from position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(svg.rfind("<svg ", 0), 0u) << i;
        EXPECT_NE(svg.find(size), std::string::npos) << i;
        EXPECT_NE(svg.find("@ink"), std::string::npos) << i;
    }
}

TEST_F(ResourcesTest, TemplateStringFields) {
    const std::string t = LoadString(IDR_MAINFRAME);
    const char* const fields[] = {"QELT 印刷",
                                  "新規",
                                  "QeltPrint",
                                  "QELT測定データﾌｧｲﾙ (*.csv)",
                                  ".csv",
                                  "QeltPrint.Document",
                                  "QELT測定データﾌｧｲﾙ"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(StringField(t, i), fields[i]);
    }
    // The string has fields 0 to 6; asking for one past the end gives an empty string.
    EXPECT_EQ(StringField(t, 7), "");
}

}  // namespace
