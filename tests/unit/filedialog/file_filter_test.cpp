/*
 * Checks how a dialog filter string, with its fields split by bars and its patterns by semicolons,
 * is read into a description and patterns, and which file names those patterns accept.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/file_filter.h"

namespace {
const char kLightEnvFilter[] = "LightEnvMap Files(*.lem)|*.lem||";
const char kModelFilter[] = "Mesh Files (*.x;*.pvi)|*.x;*.pvi||";

TEST(FileFilter, ReadsTheFirstTypesDescriptionAndPatterns) {
    const CFileFilter light(kLightEnvFilter);
    EXPECT_EQ(light.Description(), "LightEnvMap Files(*.lem)");
    EXPECT_EQ(light.Patterns(), std::vector<std::string>({"*.lem"}));
    const CFileFilter model(kModelFilter);
    EXPECT_EQ(model.Description(), "Mesh Files (*.x;*.pvi)");
    EXPECT_EQ(model.Patterns(), std::vector<std::string>({"*.x", "*.pvi"}));
    // Blanks around a pattern and empty patterns are not patterns.
    EXPECT_EQ(CFileFilter("Any| *.a ;;*.b|Other|*.c||").Patterns(), std::vector<std::string>({"*.a", "*.b"}));
}

TEST(FileFilter, MatchesExtensionsWithoutRegardToCase) {
    struct Case {
        const char* filter;
        const char* name;
        bool bMatches;
    };
    // The extension must end the name and follow a dot, so "grace.lem.bak", "grace_lem" and plain
    // "lem" fail. A filter with no patterns, whether empty or only a description, accepts every
    // name.
    const Case cases[] = {
        {kLightEnvFilter, "grace.lem", true},
        {kLightEnvFilter, "Grace.LEM", true},
        {kLightEnvFilter, "grace.lem.bak", false},
        {kLightEnvFilter, "grace.hdr", false},
        {kLightEnvFilter, "lem", false},
        {kLightEnvFilter, "grace_lem", false},
        {kModelFilter, "ball.x", true},
        {kModelFilter, "BALL.X", true},
        {kModelFilter, "sphere4.pvi", true},
        {kModelFilter, "sphere4.Pvi", true},
        {kModelFilter, "ball.xx", false},
        {kModelFilter, "ball.x.pvi.txt", false},
        {kModelFilter, "x", false},
        {"", "anything.at.all", true},
        {"All files|", "readme", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " / " + c.name);
        EXPECT_EQ(CFileFilter(c.filter).Matches(c.name), c.bMatches);
    }
}
}  // namespace
