// The glyph-table reader against good, short and broken tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "appbase/glyph_table.h"
#include "platform/os/debug_output.h"
#include "tests/support/scratch_dir.h"

namespace {

// Writes each float as four bytes, lowest first, whatever the byte order of the host: 1.0f has the
// bits 0x3F800000 and becomes 00 00 80 3F.
std::vector<unsigned char> TableBytes(const std::vector<float>& values) {
    std::vector<unsigned char> bytes;
    for (float v : values) {
        unsigned bits;
        // Copying the bytes gets at the bits without the undefined behaviour of reading a float
        // through an unsigned pointer.
        std::memcpy(&bits, &v, 4);
        for (int b = 0; b < 4; ++b) bytes.push_back((unsigned char)(bits >> (8 * b)));
    }
    return bytes;
}

// Glyph i at (i / 100, i / 200) with size 0.01 x 0.02.
std::vector<float> GoodValues() {
    std::vector<float> values;
    for (int i = 0; i < GLYPH_COUNT; ++i) {
        // Values run left, top, right, bottom. Glyph 33 gets 0.33, 0.165, 0.34 and 0.185; even
        // glyph 94 ends at 0.95 and 0.49, so the whole table lies inside the texture.
        const float l = i / 100.0f, t = i / 200.0f;
        values.insert(values.end(), {l, t, l + 0.01f, t + 0.02f});
    }
    return values;
}

class GlyphTable : public ::testing::Test {
protected:
    void SetUp() override {
        // The broken tables cause reports on purpose. The switch outlasts the fixture, so TearDown
        // turns stderr output on again.
        SetDebugOutputToStderr(false);
        ClearDebugOutput();
        // -7 is outside the accepted range 0 to 1, so a value that is no longer -7 shows that the
        // reader wrote to the table.
        for (auto& rect : table)
            for (float& v : rect) v = -7.0f;
    }
    void TearDown() override { SetDebugOutputToStderr(true); }
    bool Untouched() const {
        for (const auto& rect : table)
            for (float v : rect)
                if (v != -7.0f) return false;
        return true;
    }
    // The one report names the file.
    void ExpectReportNaming(const std::string& path) {
        const auto texts = DebugOutputTexts();
        // Leaves this helper before texts[0] is read from an empty list; the calling test goes on.
        ASSERT_EQ(texts.size(), 1u);
        // Searching backwards from position 0 can match just at the start, so this asks whether
        // the text begins with the path.
        EXPECT_EQ(texts[0].rfind(path, 0), 0u) << texts[0];
    }
    ScratchDir dir;
    float table[GLYPH_COUNT][4];
};

TEST_F(GlyphTable, ReadsAllRecordsInOrderAndIgnoresTrailingBytes) {
    std::vector<unsigned char> bytes = TableBytes(GoodValues());
    // Four bytes of 0xFF make a NaN, so a reader that took the extra bytes for records would
    // refuse the table.
    bytes.insert(bytes.end(), 1000, 0xFF);
    ASSERT_EQ(ReadGlyphTable(dir.Write("font.ftc", bytes).c_str(), table), S_OK);
    EXPECT_FLOAT_EQ(table[0][2], 0.01f);
    // 'A' is 65 and has record 33, which puts the first glyph at 32, the space.
    EXPECT_FLOAT_EQ(table['A' - FIRST_GLYPH][0], 33 / 100.0f);
    EXPECT_FLOAT_EQ(table[GLYPH_COUNT - 1][3], 94 / 200.0f + 0.02f);
    EXPECT_TRUE(DebugOutputTexts().empty());
}

TEST_F(GlyphTable, RefusesMissingShortAndUnreadableFilesKeepingTheTable) {
    const std::vector<unsigned char> good = TableBytes(GoodValues());
    // One byte short of the full table, the smallest shortage there can be.
    const std::vector<unsigned char> shortTable(good.begin(), good.end() - 1);
    const std::string cases[] = {
        dir.File("missing.ftc"), dir.Write("empty.ftc", std::string()), dir.Write("short.ftc", shortTable),
        dir.Path(),  // a directory opens but cannot be read
    };
    for (const std::string& path : cases) {
        // Clears the last case's report, since exactly one is expected for each path.
        ClearDebugOutput();
        EXPECT_EQ(ReadGlyphTable(path.c_str(), table), E_FAIL) << path;
        EXPECT_TRUE(Untouched()) << path;
        ExpectReportNaming(path);
    }
}

TEST_F(GlyphTable, RefusesRectanglesOutsideTheTexture) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        int nValue;  // index into the flat table
        float value;
    };
    // An index is four times the glyph plus the component: 4 * 10 + 1 is the top of glyph 10.
    // Glyph 20 starts at 0.2, so a right edge of 0 lies left of it; glyph 30 has its top at 0.15,
    // above which 0 lies.
    const Case cases[] = {
        {"not a number", 4 * 10 + 1, nan},
        {"infinite", 4 * 94 + 3, inf},
        {"negative", 0, -0.001f},
        {"beyond the right edge", 4 * 50 + 2, 1.0001f},
        {"right left of left", 4 * 20 + 2, 0.0f},
        {"bottom above top", 4 * 30 + 3, 0.0f},
    };
    for (const Case& c : cases) {
        std::vector<float> values = GoodValues();
        values[c.nValue] = c.value;
        const std::vector<unsigned char> bytes = TableBytes(values);
        ClearDebugOutput();
        // Parses from memory; the name serves the report and no such file is written.
        EXPECT_EQ(ParseGlyphTable("broken.ftc", bytes.data(), bytes.size(), table), E_FAIL) << c.what;
        EXPECT_TRUE(Untouched()) << c.what;
        ExpectReportNaming("broken.ftc");
    }
    // The whole texture and empty glyphs are fine.
    std::vector<float> edges = GoodValues();
    // The limits themselves are allowed: glyph 0 runs from 0 to 1 across, and glyph 5 has its
    // right edge on its left one, at 0.05, so its width is zero.
    edges[0] = 0.0f, edges[2] = 1.0f, edges[4 * 5 + 2] = edges[4 * 5 + 0];
    const std::vector<unsigned char> bytes = TableBytes(edges);
    EXPECT_EQ(ParseGlyphTable("edges.ftc", bytes.data(), bytes.size(), table), S_OK);
}

}  // namespace
