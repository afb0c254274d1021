// The glare tool's pictures: Radiance orientations, outputs by name, the command line's values.
#include <gtest/gtest.h>

#include <filesystem>

#include "glare/glare_tables.h"
#include "tools/glare/glare_options.h"
#include "tools/glare/glare_pictures.h"

namespace {

// An X axis named first means the scanlines are columns. The picture is flipped in X for -X and in
// Y for +Y, so "-Y +X" is the plain order with no flip. Extra spaces between the fields and at the
// end must not matter.
TEST(GlareToolPictures, RadianceResolutionLinesSayHowScanlinesLie) {
    const struct {
        const char* line;
        bool columns, flipX, flipY;
    } cases[] = {
        {"-Y 480 +X 640", false, false, false}, {"+Y 480 +X 640", false, false, true},
        {"-Y 480 -X 640", false, true, false},  {"+X 640 +Y 480", true, false, false},
        {"-X 640 -Y 480", true, true, true},    {"-Y 128      +X 128     ", false, false, false},
    };
    for (const auto& c : cases) {
        const RadianceAxes axes = RadianceAxesOf(c.line);
        EXPECT_EQ(axes.bColumns, c.columns) << c.line;
        EXPECT_EQ(axes.bFlipX, c.flipX) << c.line;
        EXPECT_EQ(axes.bFlipY, c.flipY) << c.line;
    }
}

// Four files of one picture, stored in four orientations, read as the same picture.
TEST(GlareToolPictures, EveryOrientationGivesTheSamePicture) {
    const std::string dir = std::string(GF_TESTDATA_DIR) + "/hdr/";
    if (!std::filesystem::exists(dir + "kde-orientation1.hdr")) GTEST_SKIP() << "no test data";
    FloatPicture reference;
    std::string error;
    ASSERT_TRUE(ReadGlarePicture(dir + "kde-orientation1.hdr", reference, error)) << error;
    ASSERT_EQ(reference.width, 480);
    ASSERT_EQ(reference.height, 160);
    for (const char* name : {"kde-orientation4.hdr", "kde-orientation5.hdr", "kde-orientation7.hdr"}) {
        FloatPicture picture;
        ASSERT_TRUE(ReadGlarePicture(dir + name, picture, error)) << error;
        EXPECT_EQ(picture.width, reference.width) << name;
        EXPECT_EQ(picture.height, reference.height) << name;
        // Compared exactly: reading another orientation may only reorder pixels, never resample or
        // rescale them. The sizes are compared first because pictures of different shape can hold
        // equally many values.
        EXPECT_EQ(picture.rgb, reference.rgb) << name;
    }
}

// The extension decides the kind and its case is ignored. It must come from the file name alone,
// so the dot in "dir.png/b" does not count and that name is Unknown.
TEST(GlareToolPictures, OutputsByExtension) {
    EXPECT_EQ(OutputKindOf("a/b.PNG"), GlareOutputKind::Display);
    EXPECT_EQ(OutputKindOf("b.bmp"), GlareOutputKind::Display);
    for (const char* name : {"b.hdr", "b.pfm", "b.EXR"}) EXPECT_EQ(OutputKindOf(name), GlareOutputKind::Linear);
    for (const char* name : {"b.jpg", "b", "dir.png/b"}) EXPECT_EQ(OutputKindOf(name), GlareOutputKind::Unknown);
}

TEST(GlareToolOptions, ValuesAndNamesAsTheProgramTakesThem) {
    // Glare names are looked up in the built tables, so "natural BLOOM" can resolve to index 2
    // whatever its case.
    ASSERT_EQ(BuildGlareTypes(), S_OK);
    GlareCommandLine cl;
    std::string error;
    ASSERT_TRUE(
        ParseGlareCommandLine({"in.hdr", "out.png", "--glare", "natural BLOOM", "--exposure=-2.5", "--glare-level",
                               "1.5", "--fov", "60", "--no-vignette", "--device-profile", "RGBA8-ONLY"},
                              cl, error))
        << error;
    EXPECT_EQ(cl.settings.nGlareType, 2);
    // Giving an exposure value switches automatic exposure off. The value is joined with "=" here
    // while other options take theirs as the next argument, so both forms are covered.
    EXPECT_FALSE(cl.settings.bAutoExposure);
    EXPECT_FLOAT_EQ(cl.settings.fExposureStops, -2.5f);
    EXPECT_FLOAT_EQ(cl.settings.fGlareLevel, 1.5f);
    EXPECT_FLOAT_EQ(cl.settings.fFovDegrees, 60.0f);
    EXPECT_FALSE(cl.settings.bVignette);
    // The profile name is stored in lower case, so code using it can compare it directly; the
    // format below is treated the same way.
    EXPECT_EQ(cl.settings.strDeviceProfile, "rgba8-only");
    // With -o naming a directory, both plain names are inputs, where the first call took its
    // second name as the output. The same cl is used again, so the exact list also shows that it
    // holds only the names from this call.
    ASSERT_TRUE(ParseGlareCommandLine({"a.exr", "b.pfm", "-o", "dir", "--format", "EXR"}, cl, error)) << error;
    EXPECT_EQ(cl.inputs, (std::vector<std::string>{"a.exr", "b.pfm"}));
    EXPECT_EQ(cl.format, "exr");
    // In a sequence both names are patterns with a frame-number field, and the frame step is a
    // fractional value.
    ASSERT_TRUE(ParseGlareCommandLine({"--sequence", "in_%04d.exr", "out_%04d.png", "--frame-step", "0.04"}, cl, error))
        << error;
    EXPECT_TRUE(cl.bSequence);
    EXPECT_FLOAT_EQ(cl.fFrameStep, 0.04f);
}

TEST(GlareToolOptions, BadValuesAreOneLineNamingTheOption) {
    ASSERT_EQ(BuildGlareTypes(), S_OK);
    // Each row breaks one rule and gives the text the message must contain. Glare 13 is just past
    // the last index, 12. The value "-5" starts with a dash but must be read as the value of
    // --glare-level, not as an option of its own. An option at the end of the line has no value to
    // take.
    const struct {
        std::vector<std::string> args;
        const char* mention;
    } cases[] = {
        {{"a.hdr", "b.png", "--glare", "13"}, "--glare: '13' is not allowed"},
        {{"a.hdr", "b.png", "--exposure", "4.5"}, "--exposure: '4.5' is not allowed"},
        {{"a.hdr", "b.png", "--glare-level", "-5"}, "--glare-level: '-5' is not allowed"},
        {{"a.hdr", "b.png", "--fov", "0"}, "--fov: '0' is not allowed"},
        {{"a.hdr", "b.png", "--device-profile", "nope"}, "--device-profile: 'nope' is not allowed"},
        {{"a.hdr", "b.png", "--fov"}, "--fov: needs a value"},
        {{"a.hdr", "b.jpg"}, "'b.jpg': use an output name"},
        {{"a.hdr"}, "needs IN OUT"},
        {{"a.hdr", "b.png", "--size", "3"}, "unknown option '--size'"},
        {{"--sequence", "in.exr", "out_%d.png"}, "'in.exr' has no frame-number field"},
        {{"a.hdr", "-o"}, "-o: needs a value"},
    };
    for (const auto& c : cases) {
        // A fresh command line for every case keeps an earlier failure from affecting the next
        // result.
        GlareCommandLine cl;
        std::string error;
        EXPECT_FALSE(ParseGlareCommandLine(c.args, cl, error)) << c.mention;
        EXPECT_NE(error.find(c.mention), std::string::npos) << error;
        // The message has to stay on one line, even when it quotes the user's argument.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
