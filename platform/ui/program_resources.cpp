/*
 * Keeps the main menu and its accelerators as constant tables and hands out a pointer and a row
 * count for a known id. The two tables are tied together only by command ids: a key sends the id
 * of the menu item it stands for. The text after the tab in an item is just shown, so a new
 * shortcut has to be entered in both tables. The arrays are static, and callers must not free
 * them.
 */
#include "platform/ui/program_resources.h"

#include <iterator>

#include "platform/framework/window_messages.h"

namespace {
// The function key Fn.
constexpr WORD Fn(int n) { return (WORD)(VK_F1 + n - 1); }

// Nesting follows from row order alone: a popup row without its own MF_END row makes
// BuildMenuFromTemplate return null, and the whole menu is lost. CMenu::FindSubMenu compares popup
// texts exactly, "&" included, so rewording a title breaks lookups by the old text.
const MENUTEMPLATEITEM kMainMenu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, 40019, "Show Infos\tF1"},
    {MF_STRING, 40017, "Auto Animate View\tPause"},
    {MF_STRING, 40031, "Reset View/Model\tHome"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 40016, "Open Light Enviroment...\tCtrl+L"},
    {MF_STRING, 40013, "Open Model...\tCtrl+O"},
    {MF_STRING, 40033, "Next Light Enviroment\tL"},
    {MF_STRING, 40034, "Next Model\tO"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 40002, "Config &Display...\tF2"},
    {MF_STRING, 40003, "Full Screen\tAlt+Enter"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 40006, "E&xit\tESC"},
    {MF_END, 0, nullptr},
    {MF_POPUP, 0, "&Options"},
    {MF_STRING, 40026, "Auto Exposure Adjustmentt\tLeft|Right"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_POPUP, 0, "Glare Type"},
    {MF_STRING, 40029, "Next Glare Type\tG"},
    {MF_STRING, 40060, "Previous Glare Type\tShift+G"},
    {MF_END, 0, nullptr},
    {MF_POPUP, 0, "Depth Of Field"},
    {MF_POPUP, 0, "Depth Of Field Type"},
    {MF_STRING, 40022, "Next Depth Of Field Type\tD"},
    {MF_STRING, 40023, "Previous Depth Of Field Type\tShift+D"},
    {MF_END, 0, nullptr},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 40032, "Focus Far\tPageUp"},
    {MF_STRING, 40027, "Focus Nearer\tPageDown"},
    {MF_STRING, 40028, "Focus Center\tEnd"},
    {MF_END, 0, nullptr},
    {MF_POPUP, 0, "Material"},
    {MF_STRING, 40030, "Next Material\tM"},
    {MF_STRING, 40059, "Previous Material\tShift+M"},
    {MF_END, 0, nullptr},
    {MF_POPUP, 0, "Multisample"},
    {MF_STRING | MF_DISABLED, 40024, "Multisample Types"},
    {MF_END, 0, nullptr},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 40014, "Fill Inside Transparent Modelt\tI"},
    {MF_END, 0, nullptr},
    {MF_POPUP, 0, "&Demo"},
    {MF_STRING, 40025, "Enter Planet Demo\tF5"},
    {MF_END, 0, nullptr},
};

// Letter keys are written as capitals, which are their virtual-key codes. Modifiers tell rows for
// the same key apart: G alone sends 40029, Shift+G sends 40060. Two keys may share an id, as
// Escape and Alt+X do with 40006.
const ACCEL kMainAccel[] = {
    {FVIRTKEY, Fn(1), 40019},
    {FVIRTKEY | FCONTROL, 'L', 40016},
    {FVIRTKEY | FCONTROL, 'O', 40013},
    {FVIRTKEY, 'L', 40033},
    {FVIRTKEY, 'O', 40034},
    {FVIRTKEY, Fn(2), 40002},
    {FVIRTKEY | FALT, (WORD)VK_RETURN, 40003},
    {FVIRTKEY, (WORD)VK_ESCAPE, 40006},
    {FVIRTKEY | FALT, 'X', 40006},
    {FVIRTKEY, 'G', 40029},
    {FVIRTKEY | FSHIFT, 'G', 40060},
    {FVIRTKEY, 'D', 40022},
    {FVIRTKEY | FSHIFT, 'D', 40023},
    {FVIRTKEY, 'M', 40030},
    {FVIRTKEY | FSHIFT, 'M', 40059},
    {FVIRTKEY, 'I', 40014},
    {FVIRTKEY, Fn(5), 40025},
};
}  // namespace

const MENUTEMPLATEITEM* GetMenuResource(int nId, size_t* pnCount) {
    *pnCount = nId == IDR_MAINMENU ? std::size(kMainMenu) : 0;
    return nId == IDR_MAINMENU ? kMainMenu : nullptr;
}

const ACCEL* GetAcceleratorResource(int nId, size_t* pnCount) {
    *pnCount = nId == IDR_MAINACCEL ? std::size(kMainAccel) : 0;
    return nId == IDR_MAINACCEL ? kMainAccel : nullptr;
}
