/*
 * Builds the overlay's text blocks into caller-owned buffers, cutting off whatever does not fit.
 * Key labels and status values form two columns written by separate functions, so both need the
 * same planet and depth-of-field flags and must emit their lines in the same order. The
 * frame-statistics line is composed in a larger local buffer first and then cut to its fixed size.
 */
#include "app/overlay_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/framework/format_names.h"

const char* const g_szMouseLabels =
    "Mouse Controls:\n"
    "  L\n"
    "  M | Shift+L\n"
    "  R | Ctrl+L\n"
    "  L+R | Alt+L\n";
// The empty first line sits beside the "Mouse Controls:" heading, so each later line pairs with
// its label.
const char* const g_szMouseValues =
    "\n"
    ": Rotate View\n"
    ": Translate\n"
    ": Scale/FOV\n"
    ": Rotate Model\n";
const char* const g_szCredit =
    "Glimmerfall HDR renderer\n"
    "glimmerfall.example.org\n";

namespace {
// Index 0 means disabled, so the last index doubles as the total, as in "3/12"; materials count
// from 0 and are shown plus one.
constexpr int kGlareTypeLast = 12;
constexpr int kMaterialCount = 22;
constexpr int kDofTypeLast = 4;

// Appends to a fixed buffer; output past its end is dropped.
class CTextBuilder {
public:
    CTextBuilder(char* psz, size_t n) : m_psz(psz), m_nSize(n) {
        if (n) psz[0] = 0;
    }
    template <typename... Args>
    void Add(const char* pszFormat, Args... args) {
        // Written as a sum so that a size of 0 cannot wrap around, as m_nSize - 1 would.
        if (m_nUsed + 1 >= m_nSize) return;
        const int n = std::snprintf(m_psz + m_nUsed, m_nSize - m_nUsed, pszFormat, args...);
        // snprintf returns the length it wanted, not the length it stored: 15 characters into an
        // empty 10-byte buffer return 15, and the clamp leaves m_nUsed at 9, on the terminator.
        if (n > 0) m_nUsed = std::min(m_nSize - 1, m_nUsed + (size_t)n);
    }
    void Add(const char* pszText) { Add("%s", pszText); }

private:
    char* m_psz;
    size_t m_nSize;
    size_t m_nUsed = 0;
};
}  // namespace

void FormatKeyLabels(char* pszOut, size_t nSize, bool bPlanetDemo, bool bDofUnavailable) {
    CTextBuilder text(pszOut, nSize);
    text.Add("Glare Type (g/G)\n");
    text.Add("Exposure (Up/Down)\n");
    text.Add(bPlanetDemo ? "Open Model (Ctrl+o)\n" : "Material (m/M)\n");
    if (!bDofUnavailable) {
        text.Add("Depth of Field (d/D)\n");
        text.Add("  Focal Distance (PgUp/PgDown)\n");
    }
}

void FormatStatusText(char* pszOut, size_t nSize, const STATUSVALUES& v) {
    CTextBuilder text(pszOut, nSize);
    if (v.nGlareType >= 1)
        text.Add(": %d/%d %s\n", v.nGlareType, kGlareTypeLast, v.pszGlareName);
    else
        text.Add(": Disable\n");
    text.Add(v.bAutoExposure ? ": Auto %1.3f\n" : ": Manual %1.3f\n", (double)v.fExposureScale);
    // The blank line stands beside "Open Model (Ctrl+o)" and keeps the rows below it level with
    // their labels.
    if (v.bPlanetDemo)
        text.Add("\n");
    else
        text.Add(": %d/%d %s\n", v.nMaterial + 1, kMaterialCount, v.pszMaterialName);
    if (!v.bDofUnavailable) {
        if (v.nDofType >= 1)
            text.Add(": %d/%d  %s\n", v.nDofType, kDofTypeLast, v.pszDofName);
        else
            text.Add(": Disable\n");
    }
    // Beside "  Focal Distance (PgUp/PgDown)".
    text.Add("\n");
}

void FormatFrameStats(char (&szOut)[FRAME_STATS_SIZE], const FRAMESTATSVALUES& v) {
    char szFormat[100], szDepth[100], szSamples[32] = "";
    if (v.fmtRenderTarget == D3DFMT_A8R8G8B8)
        std::snprintf(szFormat, sizeof szFormat, "E8R8G8B8");
    else if (v.fmtRenderTarget == D3DFMT_A16B16G16R16)
        std::snprintf(szFormat, sizeof szFormat, "M16B16G16R16");
    else
        std::snprintf(szFormat, sizeof szFormat, "%s", D3DUtil_D3DFormatToString(v.fmtRenderTexture, false));
    szDepth[0] = 0;
    if (v.bDepthBuffer)
        std::snprintf(szDepth, sizeof szDepth, " (%s)", D3DUtil_D3DFormatToString(v.fmtDepthStencil, false));
    if (v.nSamples > 1) std::snprintf(szSamples, sizeof szSamples, " (%dx Multisample)", v.nSamples);
    // Built whole, then cut to the statistics text's size.
    char szLine[320];
    std::snprintf(szLine, sizeof szLine, "%.02f fps (%dx%d), %s%s%s", (double)v.fFPS, v.nWidth, v.nHeight, szFormat,
                  szDepth, szSamples);
    // At most 89 characters are copied, which leaves szOut[89] for the terminator.
    const size_t n = std::min(std::strlen(szLine), FRAME_STATS_SIZE - 1);
    std::memcpy(szOut, szLine, n);
    szOut[n] = 0;
}
