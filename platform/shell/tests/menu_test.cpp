/*
 * Checks the translation of the app's menu notation to GTK's, for accelerators and for mnemonics,
 * and the search for an item by id through nested submenus. The translations are tables of input
 * and expected output, with nullopt where an accelerator must be refused.
 */
#include "platform/shell/menu.hpp"

#include <gtest/gtest.h>

using namespace platform::shell;

TEST(Menu, AcceleratorsMapToGtk)
{
    // "+" is both separator and key, so "CmdOrCtrl++" has to give the same as "CmdOrCtrl+Plus". A
    // letter comes out in lower case, with Shift kept as a modifier.
    struct Case {
        const char* in;
        std::optional<std::string> out;
    } cases[] = {
        {"CmdOrCtrl+S", "<Control>s"},
        {"CmdOrCtrl+Shift+S", "<Control><Shift>s"},
        {"Alt+F4", "<Alt>F4"},
        {"CmdOrCtrl+Plus", "<Control>plus"},
        {"CmdOrCtrl++", "<Control>plus"},
        {"CmdOrCtrl+-", "<Control>minus"},
        {"CmdOrCtrl+,", "<Control>comma"},
        {"F11", "F11"},
        {"CmdOrCtrl+Enter", "<Control>Return"},
        {"CmdOrCtrl+A+B", std::nullopt}, // two keys
        {"CmdOrCtrl", std::nullopt},     // no key
        {"Ctrl+Ünknown", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(accelerator_to_gtk(c.in), c.out) << c.in;
}

TEST(Menu, FindReachesNestedItems)
{
    MenuBar bar{{MenuItem::submenu("file", "&File",
                                   {MenuItem::item("new", "New"),
                                    MenuItem::submenu("recent", "Open Recent", {MenuItem::item("r1", "Book")})})}};
    // Fatal on failure, as the next line dereferences the pointer.
    ASSERT_NE(bar.find("r1"), nullptr);
    EXPECT_EQ(bar.find("r1")->label, "Book");
    EXPECT_EQ(bar.find("missing"), nullptr);
}

TEST(Menu, MnemonicsMapToGtk)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"&File", "_File"},
        {"Save &As…", "Save _As…"},
        {"Save && Close", "Save & Close"},
        {"snake_case", "snake__case"}, // a plain underscore is not a mnemonic
        {"Trailing&", "Trailing&"},
        {"Plain", "Plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mnemonic_to_gtk(c.in), c.out) << c.in;
}
