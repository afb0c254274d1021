// The application's command ids: the fixed items of menu 141 and accelerator table 113, and the
// bases of the items appended to the option submenus at run time.
//
// What it is for: one name per id for OnCommand, the menu state and the tests.
// What it is not: the menu's texts and layout (platform/ui/program_resources.cpp) or the
// framework's own commands (IDM_CHANGEDEVICE, IDM_TOGGLEFULLSCREEN, IDM_EXIT).
// How it is used: case IDM_NEXTGLARETYPE: ...; ID_MATERIAL_BASE + m_nMaterial.
#pragma once

#include "platform/d3d/d3d9_types.h"

enum : UINT {
    IDM_OPENMODEL = 40013,
    IDM_FILLINSIDE = 40014,
    IDM_OPENLIGHTENV = 40016,
    IDM_AUTOANIMATE = 40017,
    IDM_SHOWINFO = 40019,
    IDM_NEXTDOFTYPE = 40022,
    IDM_PREVDOFTYPE = 40023,
    IDM_MULTISAMPLETYPES = 40024,
    IDM_PLANETDEMO = 40025,
    IDM_AUTOEXPOSURE = 40026,
    IDM_FOCUSNEARER = 40027,
    IDM_FOCUSCENTER = 40028,
    IDM_NEXTGLARETYPE = 40029,
    IDM_NEXTMATERIAL = 40030,
    IDM_RESETVIEW = 40031,
    IDM_FOCUSFAR = 40032,
    IDM_NEXTLIGHTENV = 40033,
    IDM_NEXTMODEL = 40034,
    IDM_PREVMATERIAL = 40059,
    IDM_PREVGLARETYPE = 40060,
};

// The dynamic items: base + index.
enum : UINT {
    ID_MATERIAL_BASE = 60000,
    ID_GLARETYPE_BASE = 60100,
    ID_DOFTYPE_BASE = 60300,
    ID_MULTISAMPLE_BASE = 60400,
};
