// CMyD3DApplication: the option items appended to the menu bar and the check marks and greyed
// items set each time a menu opens.
#include <cstdio>

#include "app/command_ids.h"
#include "app/my_d3d_application.h"
#include "app/option_select.h"
#include "app/option_tables.h"
#include "glare/glare_tables.h"
#include "platform/ui/ui_host.h"

namespace {
// While the glare table's pointer is null, the item gets an empty name instead of reading through
// it.
const char* GlareTypeName(int i) { return g_aGlareType ? g_aGlareType[i].m_strName.GetString() : ""; }

// Unchecks the ids base .. base + n - 1, greys or enables them, then checks base + selected.
void CheckOneOf(CMenu* pMenu, UINT uBase, int nCount, int nSelected, UINT uEnable) {
    for (int i = 0; i < nCount; ++i) {
        pMenu->EnableItem(uBase + (UINT)i, uEnable);
        pMenu->CheckItem(uBase + (UINT)i, false);
    }
    // Checked after the loop, which has just cleared the whole range; nSelected must lie in 0 ..
    // nCount - 1.
    pMenu->CheckItem(uBase + (UINT)nSelected, true);
}
}  // namespace

// Each call appends the items anew, so a second call on the same menu bar would list them twice.
void CMyD3DApplication::BuildOptionMenus() {
    CMenu* pBar = m_pUiHost ? m_pUiHost->GetMenu() : nullptr;
    if (!pBar) return;
    char szText[256];
    // A title that is not in the menu leaves its list out.
    if (CMenu* pMenu = pBar->FindSubMenu(g_szMaterialMenuTitle)) {
        pMenu->AppendItem(MF_SEPARATOR, 0, nullptr);
        // Materials show index + 1, while the glare and depth-of-field items show the index
        // itself: "3:" is id 60002 among the materials but 60103 among the glare types.
        for (int i = 0; i < MATERIAL_COUNT; ++i) {
            std::snprintf(szText, sizeof szText, "%d: %s", i + 1, g_aMaterialDef[i].pszName);
            pMenu->AppendItem(MF_STRING, ID_MATERIAL_BASE + (UINT)i, szText);
        }
    }
    if (CMenu* pMenu = pBar->FindSubMenu(g_szGlareTypeMenuTitle)) {
        pMenu->AppendItem(MF_SEPARATOR, 0, nullptr);
        // Index 0 is the off setting: it is left out of the numbered loop and appended below a
        // separator at the end, with the bare base as its id.
        for (int i = 1; i < NUM_GLARETYPES; ++i) {
            std::snprintf(szText, sizeof szText, "%d: %s", i, GlareTypeName(i));
            pMenu->AppendItem(MF_STRING, ID_GLARETYPE_BASE + (UINT)i, szText);
        }
        pMenu->AppendItem(MF_SEPARATOR, 0, nullptr);
        pMenu->AppendItem(MF_STRING, ID_GLARETYPE_BASE, "Disable");
    }
    if (CMenu* pMenu = pBar->FindSubMenu(g_szDofTypeMenuTitle)) {
        pMenu->AppendItem(MF_SEPARATOR, 0, nullptr);
        for (int i = 1; i < DOFTYPE_COUNT; ++i) {
            std::snprintf(szText, sizeof szText, "%d: %s", i, g_aDofTypeOption[i].pszName);
            pMenu->AppendItem(MF_STRING, ID_DOFTYPE_BASE + (UINT)i, szText);
        }
        pMenu->AppendItem(MF_SEPARATOR, 0, nullptr);
        pMenu->AppendItem(MF_STRING, ID_DOFTYPE_BASE, g_aDofTypeOption[0].pszName);
    }
    if (CMenu* pMenu = pBar->FindSubMenu(g_szMultisampleMenuTitle)) {
        pMenu->AppendItem(MF_SEPARATOR, 0, nullptr);
        for (int i = 0; i < MULTISAMPLE_COUNT; ++i) {
            // The text after the tab is the shortcut: index 0 shows 1, the key that MsgProc turns
            // back into index 0.
            std::snprintf(szText, sizeof szText, "%s\t%d", g_aMultisampleOption[i].pszName, i + 1);
            pMenu->AppendItem(MF_STRING, ID_MULTISAMPLE_BASE + (UINT)i, szText);
        }
    }
}

HRESULT CMyD3DApplication::UpdateMenuState() {
    CMenu* pBar = m_pUiHost ? m_pUiHost->GetMenu() : nullptr;
    if (!pBar) return S_OK;
    pBar->CheckItem(IDM_AUTOANIMATE, m_bAutoAnimate);
    pBar->CheckItem(IDM_SHOWINFO, m_nShowInfo != 0);
    pBar->CheckItem(IDM_FILLINSIDE, m_bFillInside);
    pBar->CheckItem(IDM_AUTOEXPOSURE, m_Lens.m_bAutoExposure);
    CheckOneOf(pBar, ID_MATERIAL_BASE, MATERIAL_COUNT, m_nMaterial, MF_ENABLED);
    pBar->EnableItem(IDM_NEXTMATERIAL, MF_ENABLED);
    pBar->EnableItem(IDM_PREVMATERIAL, MF_ENABLED);
    // The glare and multisample items have just their check marks changed here; their enabled
    // state is left as it is, unlike in the lists that go through CheckOneOf.
    for (int i = 0; i < NUM_GLARETYPES; ++i) pBar->CheckItem(ID_GLARETYPE_BASE + (UINT)i, false);
    pBar->CheckItem(ID_GLARETYPE_BASE + (UINT)m_nGlareType, true);
    // Greying covers the whole depth-of-field list and its next and previous commands, while the
    // check mark goes on showing the selected type.
    const UINT uDof = m_bDofUnavailable ? MF_GRAYED : MF_ENABLED;
    CheckOneOf(pBar, ID_DOFTYPE_BASE, DOFTYPE_COUNT, m_nDofType, uDof);
    pBar->EnableItem(IDM_NEXTDOFTYPE, uDof);
    pBar->EnableItem(IDM_PREVDOFTYPE, uDof);
    for (int i = 0; i < MULTISAMPLE_COUNT; ++i) pBar->CheckItem(ID_MULTISAMPLE_BASE + (UINT)i, false);
    pBar->CheckItem(ID_MULTISAMPLE_BASE + (UINT)m_nMultisample, true);
    return S_OK;
}
