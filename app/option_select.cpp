#include "app/option_select.h"

#include <iterator>

namespace {
// "Marble", "Porcelain", "Japanese Lacquered", "Gold", "Silver", "Flint Glass", "Sapphire".
const int g_anAutoDemoMaterials[] = {0, 1, 4, 5, 7, 12, 17};
// "Camera", "Natural Bloom", "Cheap Lens Camera", "Afterimage", "Spectral Cross Filter",
// "Sunny Cross Filter", "Cine Camera Horizontal Flare".
const int g_anAutoDemoGlareTypes[] = {1, 2, 3, 4, 6, 9, 11};
}  // namespace

const OPTIONSEQUENCE g_AutoDemoMaterialSequence = {g_anAutoDemoMaterials, std::size(g_anAutoDemoMaterials)};
const OPTIONSEQUENCE g_AutoDemoGlareSequence = {g_anAutoDemoGlareTypes, std::size(g_anAutoDemoGlareTypes)};

const char* const g_szMaterialMenuTitle = "Material";
const char* const g_szGlareTypeMenuTitle = "Glare Type";
const char* const g_szDofTypeMenuTitle = "Depth Of Field Type";
const char* const g_szMultisampleMenuTitle = "Multisample";

int SelectIndex(int nCurrent, int nValue, int nLo, int nHi, bool bRelative) {
    if (!bRelative) return nLo <= nValue && nValue <= nHi ? nValue : nCurrent;
    const int s = nCurrent + nValue;
    if (nValue < 0 && s < nLo) return nHi;
    if (nValue >= 0 && s > nHi) return nLo;
    return s;
}

int NextInSequence(int nCurrent, const OPTIONSEQUENCE& sequence) {
    for (size_t i = 0; i < sequence.nCount; ++i)
        if (sequence.pnEntries[i] > nCurrent) return sequence.pnEntries[i];
    return sequence.pnEntries[0];
}
