// The overlay's key labels, status values and frame-statistics line.
#include <gtest/gtest.h>

#include <string>

#include "app/overlay_text.h"

namespace {
// Builds the baseline anew on each call, so a change made by one case cannot reach the next.
STATUSVALUES Values() {
    STATUSVALUES v = {};
    v.nGlareType = 1;
    v.pszGlareName = "Camera";
    v.bAutoExposure = true;
    // The texts print three decimals, so this value appears as 0.004.
    v.fExposureScale = 0.00390625f;  // the initial -8 stops
    // The material index counts from 0 but is shown counting from 1: 0 reads 1/22 and 21 reads
    // 22/22. Glare and depth-of-field types are shown as they stand, because their 0 means
    // disabled.
    v.nMaterial = 0;
    v.pszMaterialName = "Marble";
    v.nDofType = 3;
    v.pszDofName = "6-blade Iris (37 taps)";
    return v;
}

TEST(OverlayTextTest, StatusValuesLineUpWithTheirLabels) {
    struct Case {
        const char* name;
        void (*change)(STATUSVALUES&);
        const char* expected;
    } cases[] = {
        {"defaults", [](STATUSVALUES&) {},
         ": 1/12 Camera\n: Auto 0.004\n: 1/22 Marble\n: 3/4  6-blade Iris (37 taps)\n\n"},
        {"glare disabled, manual exposure",
         [](STATUSVALUES& v) {
             // The name still says Camera here, yet Disable is expected, so the type alone must
             // decide and the name be left out.
             v.nGlareType = 0;
             v.bAutoExposure = false;
             v.fExposureScale = 2.0f;
         },
         ": Disable\n: Manual 2.000\n: 1/22 Marble\n: 3/4  6-blade Iris (37 taps)\n\n"},
        {"last glare type and material",
         [](STATUSVALUES& v) {
             v.nGlareType = 12;
             v.pszGlareName = "Cine Camera Vertical Flare";
             v.nMaterial = 21;
             v.pszMaterialName = "Light 6400!";
         },
         ": 12/12 Cine Camera Vertical Flare\n: Auto 0.004\n: 22/22 Light 6400!\n: 3/4  6-blade Iris (37 taps)\n\n"},
        {"planet demonstration, no depth of field",
         [](STATUSVALUES& v) {
             // The planet demonstration leaves the material row blank instead of dropping it. The
             // labels show "Open Model (Ctrl+o)" in that row, so removing the line would move the
             // depth-of-field value up beside the wrong label.
             v.bPlanetDemo = true;
             v.nDofType = 0;
         },
         ": 1/12 Camera\n: Auto 0.004\n\n: Disable\n\n"},
        {"variant without depth of field", [](STATUSVALUES& v) { v.bDofUnavailable = true; },
         ": 1/12 Camera\n: Auto 0.004\n: 1/22 Marble\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        STATUSVALUES v = Values();
        c.change(v);
        char sz[OVERLAY_TEXT_SIZE];
        FormatStatusText(sz, sizeof sz, v);
        EXPECT_EQ(std::string(sz), c.expected);
    }
}

TEST(OverlayTextTest, KeyLabelsFollowThePlanetDemonstrationAndTheDepthOfField) {
    struct Case {
        bool planet, noDof;
        const char* expected;
    } cases[] = {
        {false, false,
         "Glare Type (g/G)\nExposure (Up/Down)\nMaterial (m/M)\nDepth of Field (d/D)\n  Focal Distance "
         "(PgUp/PgDown)\n"},
        {true, false,
         "Glare Type (g/G)\nExposure (Up/Down)\nOpen Model (Ctrl+o)\nDepth of Field (d/D)\n  Focal Distance "
         "(PgUp/PgDown)\n"},
        {false, true, "Glare Type (g/G)\nExposure (Up/Down)\nMaterial (m/M)\n"},
    };
    // Without depth of field both of its rows go, the type and the focal distance.
    for (const Case& c : cases) {
        char sz[OVERLAY_TEXT_SIZE];
        FormatKeyLabels(sz, sizeof sz, c.planet, c.noDof);
        EXPECT_EQ(std::string(sz), c.expected);
    }
}

TEST(OverlayTextTest, TheTextsStopAtTheEndOfTheirBuffer) {
    // Sixteen bytes hold 15 characters and the terminating zero. The cut therefore falls just
    // after the colon of the second line.
    char sz[16];
    FormatStatusText(sz, sizeof sz, Values());
    EXPECT_EQ(std::string(sz), std::string(": 1/12 Camera\n: Auto").substr(0, 15));
}

TEST(OverlayTextTest, FrameStatisticsNameTheFormatsAndTheSubFrames) {
    struct Case {
        // The 8-bit and 16-bit integer formats are expected under their encoded names, E8R8G8B8
        // and M16B16G16R16, while float formats keep their own. The depth format shows only when
        // its flag is set, and a count of 1 adds no multisample text.
        FRAMESTATSVALUES v;
        const char* expected;
    } cases[] = {
        {{59.5f, 1024, 768, D3DFMT_A16B16G16R16F, D3DFMT_A16B16G16R16F, false, D3DFMT_UNKNOWN, 1},
         "59.50 fps (1024x768), A16B16G16R16F"},
        {{20.0f, 640, 480, D3DFMT_A16B16G16R16F, D3DFMT_A16B16G16R16F, true, D3DFMT_D24S8, 16},
         "20.00 fps (640x480), A16B16G16R16F (D24S8) (16x Multisample)"},
        {{20.0f, 640, 480, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, false, D3DFMT_UNKNOWN, 2},
         "20.00 fps (640x480), E8R8G8B8 (2x Multisample)"},
        {{20.0f, 640, 480, D3DFMT_A16B16G16R16, D3DFMT_A16B16G16R16, false, D3DFMT_UNKNOWN, 1},
         "20.00 fps (640x480), M16B16G16R16"},
    };
    for (const Case& c : cases) {
        char sz[FRAME_STATS_SIZE];
        FormatFrameStats(sz, c.v);
        EXPECT_EQ(std::string(sz), c.expected);
    }
}

TEST(OverlayTextTest, FrameStatisticsAreCutToEightyNineCharacters) {
    char sz[FRAME_STATS_SIZE];
    // The value 1e30 prints 31 digits and two decimals, 34 characters in all, which brings the
    // whole line to 95. The last six are lost, inside the word Multisample, so the search stops at
    // "(16x".
    FormatFrameStats(sz, {1e30f, 100000, 100000, D3DFMT_A32B32G32R32F, D3DFMT_A32B32G32R32F, true, D3DFMT_D24S8, 16});
    const std::string text = sz;
    EXPECT_EQ(text.size(), FRAME_STATS_SIZE - 1);
    EXPECT_NE(text.find(" fps (100000x100000), A32B32G32R32F (D24S8) (16x"), std::string::npos) << text;
}
}  // namespace
