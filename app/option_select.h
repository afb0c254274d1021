// Selecting entries of the option tables: the index rule every select command uses, the
// sequences the unattended demonstration walks, and the titles of the menus that list the tables.
//
// What it is for: the arithmetic of "next", "previous" and "this one" over a range of indices,
// kept apart from the application so that its wraps can be checked on their own.
// What it is not: the selection itself (the application keeps the indices and reacts to them)
// or the tables' contents (option_tables.h, material_table.h, glare/glare_tables.h).
// How it is used: m_nGlareType = SelectIndex(m_nGlareType, 1, 0, 12, true);
//   SelectMaterial(NextInSequence(m_nMaterial, g_AutoDemoMaterialSequence), false);
#pragma once

#include <cstddef>

// Relative: current + value, wrapping to hi below lo (value < 0) and to lo above hi (value >= 0).
// Absolute: value when lo <= value <= hi, else current.
int SelectIndex(int nCurrent, int nValue, int nLo, int nHi, bool bRelative);

// A fixed list of indices, ascending.
struct OPTIONSEQUENCE {
    const int* pnEntries;
    size_t nCount;
};

// The first entry greater than current, or the first entry when none is.
int NextInSequence(int nCurrent, const OPTIONSEQUENCE& sequence);

extern const OPTIONSEQUENCE g_AutoDemoMaterialSequence;
extern const OPTIONSEQUENCE g_AutoDemoGlareSequence;

// Titles of the menu items whose submenus receive the tables' entries.
extern const char* const g_szMaterialMenuTitle;
extern const char* const g_szGlareTypeMenuTitle;
extern const char* const g_szDofTypeMenuTitle;
extern const char* const g_szMultisampleMenuTitle;
