/*
 * Checks the menu tree: building it from the flat rows of the resource, finding submenus, items
 * and mnemonics in it, and changing item states by id. Tests that need the program's menu load a
 * new tree, so marks and items added in one do not reach another. Small hand-made menus and row
 * lists cover refusal of bad nesting and the search order.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "platform/ui/menu_template.h"
#include "platform/ui/program_resources.h"

namespace {
// The caller owns the bar, and the submenu pointers handed out by it are plain pointers into that
// tree, so the bar has to outlive them.
std::unique_ptr<CMenu> LoadMainMenu() {
    size_t nRows = 0;
    const MENUTEMPLATEITEM* pRows = GetMenuResource(IDR_MAINMENU, &nRows);
    return BuildMenuFromTemplate(pRows, nRows);
}

// "Title(a,b,-,Sub(c))": the structure of a menu in one line, ids for plain items.
std::string Outline(const CMenu& menu) {
    // Submenus are written by recursion. Their text is kept raw, mnemonic marks included, which is
    // why the expected outline says "&File".
    std::string text;
    for (int i = 0; i < menu.GetItemCount(); ++i) {
        const MenuItem* pItem = menu.GetItem(i);
        if (i) text += ",";
        if (pItem->uFlags & MF_SEPARATOR)
            text += "-";
        else if (pItem->pSubMenu)
            text += pItem->strText + "(" + Outline(*pItem->pSubMenu) + ")";
        else
            text += std::to_string(pItem->uId);
    }
    return text;
}

TEST(MenuTemplate, TheMainMenuNestsAsTheResourceDoes) {
    std::unique_ptr<CMenu> pBar = LoadMainMenu();
    // A fatal check, because the next line dereferences the pointer.
    ASSERT_NE(pBar, nullptr);
    EXPECT_EQ(Outline(*pBar),
              "&File(40019,40017,40031,-,40016,40013,40033,40034,-,40002,40003,-,40006),"
              "&Options(40026,-,Glare Type(40029,40060),"
              "Depth Of Field(Depth Of Field Type(40022,40023),-,40032,40027,40028),"
              "Material(40030,40059),Multisample(40024),-,40014),"
              "&Demo(40025)");
    EXPECT_EQ(pBar->FindItem(40002)->strText, "Config &Display...\tF2");
    EXPECT_EQ(pBar->FindItem(40014)->strText, "Fill Inside Transparent Modelt\tI");
    // The mask leaves just the two enable bits, so this demands an item that is disabled without
    // being greyed.
    EXPECT_EQ(pBar->FindItem(40024)->uFlags & (MF_GRAYED | MF_DISABLED), MF_DISABLED);
}

TEST(MenuTemplate, RowsThatDoNotNestAreRefused) {
    // Rows are flat: MF_POPUP opens a level and MF_END closes it. Here the popup is still open
    // when the rows run out.
    const MENUTEMPLATEITEM kUnclosed[] = {{MF_POPUP, 0, "&File"}, {MF_STRING, 1, "One"}};
    // The first MF_END closes "&File"; the second has no open popup left to close.
    const MENUTEMPLATEITEM kTooManyEnds[] = {{MF_POPUP, 0, "&File"}, {MF_END, 0, nullptr}, {MF_END, 0, nullptr}};
    EXPECT_EQ(BuildMenuFromTemplate(kUnclosed, std::size(kUnclosed)), nullptr);
    EXPECT_EQ(BuildMenuFromTemplate(kTooManyEnds, std::size(kTooManyEnds)), nullptr);
    // No rows at all is a valid, empty menu and not an error.
    EXPECT_NE(BuildMenuFromTemplate(nullptr, 0), nullptr);
}

TEST(Menu, SubMenusAreFoundByTheirExactText) {
    std::unique_ptr<CMenu> pBar = LoadMainMenu();
    // GetSubMenu takes a position that counts separators and plain items too: in Options, "Glare
    // Type" is 2 and "Multisample" is 5.
    CMenu* pOptions = pBar->GetSubMenu(1);
    // Found at any depth; "Depth Of Field" and "Depth Of Field Type" are different menus.
    EXPECT_EQ(pBar->FindSubMenu("Glare Type"), pOptions->GetSubMenu(2));
    EXPECT_EQ(pBar->FindSubMenu("Depth Of Field"), pOptions->GetSubMenu(3));
    EXPECT_EQ(pBar->FindSubMenu("Depth Of Field Type"), pOptions->GetSubMenu(3)->GetSubMenu(0));
    EXPECT_EQ(pBar->FindSubMenu("Multisample"), pOptions->GetSubMenu(5));
    // Byte-wise: no case folding, no mnemonic stripping, plain items are not menus.
    EXPECT_EQ(pBar->FindSubMenu("material"), nullptr);
    // The stored text is "&File", so the name without its mark does not match.
    EXPECT_EQ(pBar->FindSubMenu("File"), nullptr);
    EXPECT_EQ(pBar->FindSubMenu("Next Model\tO"), nullptr);
}

TEST(Menu, MnemonicsFindTheTopLevelMenus) {
    // Letters match in either case, and the result is a position within this one menu, or -1.
    std::unique_ptr<CMenu> pBar = LoadMainMenu();
    EXPECT_EQ(pBar->FindMnemonic('F'), 0);
    EXPECT_EQ(pBar->FindMnemonic('o'), 1);
    EXPECT_EQ(pBar->FindMnemonic('D'), 2);
    // Letters that are only mnemonics deeper down, or none at all, open nothing.
    EXPECT_EQ(pBar->FindMnemonic('X'), -1);
    EXPECT_EQ(pBar->FindMnemonic('i'), -1);
    // Position 12 is Exit, with the three separators before it counted.
    EXPECT_EQ(pBar->GetSubMenu(0)->FindMnemonic('x'), 12);
}

TEST(Menu, ASubMenuOnTheSameLevelIsFoundBeforeADeeperOne) {
    CMenu bar;
    CMenu* pFirst = bar.AppendPopup(MF_POPUP, "First");
    CMenu* pDeep = pFirst->AppendPopup(MF_POPUP, "Target");
    CMenu* pShallow = bar.AppendPopup(MF_POPUP, "Target");
    // A depth-first search would return the one inside "First", since that popup comes earlier;
    // the whole level is looked at before going down.
    EXPECT_EQ(bar.FindSubMenu("Target"), pShallow);
    EXPECT_EQ(pFirst->FindSubMenu("Target"), pDeep);
}

TEST(Menu, ItemsAppendedAtRunTimeAreCheckedAndGreyedByTheirIds) {
    std::unique_ptr<CMenu> pBar = LoadMainMenu();
    CMenu* pDof = pBar->FindSubMenu("Depth Of Field Type");
    pDof->AppendItem(MF_SEPARATOR, 0, nullptr);
    pDof->AppendItem(MF_STRING, 60301, "1: 4-blade Iris (81 taps)");
    pDof->AppendItem(MF_SEPARATOR, 0, nullptr);
    pDof->AppendItem(MF_STRING, 60300, "Disable");
    // The resource supplies two items and four are appended, so the separators sit at 2 and 4 and
    // "Disable" at 5.
    ASSERT_EQ(pDof->GetItemCount(), 6);
    EXPECT_EQ(pDof->GetItem(5)->strText, "Disable");
    EXPECT_EQ(pDof->GetItem(2)->uId, 0u);  // separators keep no id
    EXPECT_EQ(pDof->GetItem(6), nullptr);

    // Each call answers the state before it.
    EXPECT_EQ(pBar->CheckItem(60301, true), (int)MF_UNCHECKED);
    // The call goes to the bar although the item lies two menus deeper: ids are searched through
    // the tree.
    EXPECT_EQ(pBar->CheckItem(60301, true), (int)MF_CHECKED);
    EXPECT_EQ(pBar->CheckItem(60301, false), (int)MF_CHECKED);
    EXPECT_EQ(pBar->EnableItem(60300, MF_GRAYED), (int)MF_ENABLED);
    EXPECT_EQ(pBar->EnableItem(60300, MF_ENABLED), (int)MF_GRAYED);
    EXPECT_EQ(pBar->EnableItem(40024, MF_ENABLED), (int)MF_DISABLED);

    // Check marks and enable states are independent of each other.
    pBar->CheckItem(60300, true);
    pBar->EnableItem(60300, MF_GRAYED);
    EXPECT_EQ(pBar->FindItem(60300)->uFlags, MF_STRING | MF_CHECKED | MF_GRAYED);

    // Unknown ids, and the id 0 of separators and popups, change nothing.
    EXPECT_EQ(pBar->CheckItem(12345, true), -1);
    // An unknown id answers -1, which cannot be confused with MF_UNCHECKED or MF_ENABLED, both 0.
    EXPECT_EQ(pBar->EnableItem(0, MF_GRAYED), -1);
    EXPECT_EQ(pBar->FindItem(0), nullptr);
}
}  // namespace
