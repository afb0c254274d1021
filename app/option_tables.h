// The application's fixed option tables: depth-of-field types and multisample options.
//
// What it is for: the names the menus, the overlay and the command line show, and the value
// each entry stands for (the depth-of-field pass's type; the number of sub-frames averaged).
// What it is not: the selection itself (the application keeps the indices) or the material and
// glare tables (app/material_table.h, glare/glare_tables.h).
// How it is used: g_aMultisampleOption[m_nMultisample].nValue is the sub-frame count;
// g_aDofTypeOption[m_nDofType].nValue is handed to CTexUtil::DepthOfField.
#pragma once

struct OPTIONITEM {
    const char* pszName;
    int nValue;
};

constexpr int DOFTYPE_COUNT = 5;
constexpr int MULTISAMPLE_COUNT = 8;

extern const OPTIONITEM g_aDofTypeOption[DOFTYPE_COUNT];
extern const OPTIONITEM g_aMultisampleOption[MULTISAMPLE_COUNT];

// The sub-frame count of a multisample option index; 1 outside the table.
int GetMultisampleCount(int nMultisample);
