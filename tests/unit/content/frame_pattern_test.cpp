// Frame patterns of --record and glare --sequence: exactly one integer field.
#include <gtest/gtest.h>

#include "content/frame_pattern.h"

namespace {

// A doubled percent sign is literal text and does not count as a field. Width is limited: %5i
// passes, while the three-digit %123d and the flag in %-4d are refused.
TEST(FramePattern, OneIntegerFieldIsAPattern) {
    const struct {
        const char* pattern;
        bool valid;
    } cases[] = {
        {"out/f_%04d.png", true}, {"f%d.bmp", true},      {"f_%5i.hdr", true}, {"100%%_%03d.pfm", true},
        {"f.png", false},         {"f_%d_%d.png", false}, {"f_%s.png", false}, {"f_%x.png", false},
        {"f_%123d.png", false},   {"f_%-4d.png", false},  {"f_%.png", false},  {"f_%", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsFramePattern(c.pattern), c.valid) << c.pattern;
}

// Padding follows the field, so 7 in %04d gives 0007, and %% comes out as one percent sign.
TEST(FramePattern, TheFieldTakesTheNumber) {
    EXPECT_EQ(FormatFramePattern("out/f_%04d.png", 7), "out/f_0007.png");
    EXPECT_EQ(FormatFramePattern("100%%_%d.pfm", 12345), "100%_12345.pfm");
}

}  // namespace
