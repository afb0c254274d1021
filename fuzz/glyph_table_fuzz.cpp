// Fuzz target: the .ftc glyph table reader on arbitrary bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "appbase/glyph_table.h"
#include "platform/os/debug_output.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool bQuiet = (SetDebugOutputToStderr(false), true);
    (void)bQuiet;
    float afTexCoords[GLYPH_COUNT][4];
    float afBefore[GLYPH_COUNT][4];
    for (int i = 0; i < GLYPH_COUNT; ++i)
        for (int k = 0; k < 4; ++k) afTexCoords[i][k] = afBefore[i][k] = -1.0f - (float)(4 * i + k);
    ClearDebugOutput();
    if (FAILED(ParseGlyphTable("fuzz.ftc", data, size, afTexCoords))) {
        // A refusal is reported and leaves the caller's table as it was.
        if (DebugOutputTexts().empty() || std::memcmp(afTexCoords, afBefore, sizeof afBefore) != 0) std::abort();
        return 0;
    }
    // An accepted table: every rectangle inside the texture, sides the right way round.
    for (const float* r : afTexCoords) {
        for (int k = 0; k < 4; ++k)
            if (!(r[k] >= 0.0f && r[k] <= 1.0f)) std::abort();
        if (r[2] < r[0] || r[3] < r[1]) std::abort();
    }
    return 0;
}
