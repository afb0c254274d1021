/*
 * Scans one small shader text from two entry functions and checks which identifiers each can reach
 * and which functions are left out. Both results come from a single ScanReachableCode call. The
 * left-out ranges are begin and end offsets into the scanned string, so they must be cut from that
 * same string.
 */
#include "platform/d3dx/effect/effect_code_scan.h"

#include <gtest/gtest.h>

namespace {

// SCALE is defined outside the functions, so fParam_Scale is expected for both entries. Names
// inside the two comments must not count, and the bodiless Middle(float x) must not stop the scan
// from following Middle(vec4 x) to Leaf.
const char kCode[] =
    "#define SCALE fParam_Scale\n"
    "struct Pair { vec4 a; vec4 b; };\n"
    "vec4 Leaf() { return afRGBA_Modulate[0]; }\n"
    "// a comment naming tex2D_Comment\n"
    "vec4 Middle(vec4 x) { /* tex2D_Block */ return Leaf() * x; }\n"
    "vec4 Unused() {\n"
    "    return texture(tex2D_Unused, vec2(0.0)) * float(TAPS);\n"
    "}\n"
    "vec4 Middle(float x);\n"
    "void ps_Entry() { oC0 = Middle(texture(tex2D_Texture0, t0.xy)); }\n"
    "void ps_Other() { oC0 = Unused(); }\n";

TEST(EffectCodeScan, FollowsCallsFromTheEntryAndBlanksTheRest) {
    struct Case {
        const char* entry;
        std::vector<const char*> reached, notReached;
        std::vector<std::string> unreachableStarts;  // start of each function left out
    };
    const Case cases[] = {
        {"ps_Entry",
         {"afRGBA_Modulate", "tex2D_Texture0", "fParam_Scale", "Leaf"},
         {"tex2D_Unused", "tex2D_Comment", "tex2D_Block", "TAPS"},
         {"vec4 Unused()", "void ps_Other()"}},
        {"ps_Other",
         {"tex2D_Unused", "TAPS", "fParam_Scale"},
         {"afRGBA_Modulate", "tex2D_Texture0"},
         {"vec4 Leaf()", "vec4 Middle(vec4 x)", "void ps_Entry()"}},
    };
    const std::string code = kCode;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EffectCodeReach reach = ScanReachableCode(code, c.entry);
        for (const char* id : c.reached) EXPECT_TRUE(reach.identifiers.count(id)) << id;
        for (const char* id : c.notReached) EXPECT_FALSE(reach.identifiers.count(id)) << id;
        ASSERT_EQ(reach.unreachable.size(), c.unreachableStarts.size());
        for (size_t i = 0; i < reach.unreachable.size(); ++i) {
            std::string text = code.substr(reach.unreachable[i].first,
                                           reach.unreachable[i].second - reach.unreachable[i].first);
            size_t start = text.find_first_not_of(" \n");
            // A range may take in the comment line above its function, as with Middle when
            // ps_Other is the entry, so one such line is skipped before comparing.
            if (text.compare(start, 2, "//") == 0) start = text.find('\n', start) + 1;
            EXPECT_EQ(text.compare(start, c.unreachableStarts[i].size(), c.unreachableStarts[i]), 0) << text;
            EXPECT_EQ(text.back(), '}');
        }
    }
}

}  // namespace
