/*
 * Feeds argument lists to ParseCommandLine and checks the action it returns, the COMMANDLINE it
 * fills and the error text. Parse() supplies the program name and gathers the three results, so a
 * test states just the arguments that follow it. Good input must give CMDLINE_RUN, informational
 * options an action of their own, and bad input CMDLINE_ERROR with a message. The table-driven
 * tests stop at the first row with the wrong action, since the checks after it would then compare
 * results that mean nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {
struct Parsed {
    COMMANDLINEACTION action;
    COMMANDLINE cl;
    std::string error;
};

Parsed Parse(std::vector<const char*> args) {
    // Element 0 stands for the program name, as in main's argv, so the count passed below is one
    // more than the test's own arguments: Parse({}) passes 1. The vector is a by-value copy, so
    // the insertion leaves a caller's table row unchanged.
    args.insert(args.begin(), "glimmerfall");
    Parsed p;
    p.action = ParseCommandLine((int)args.size(), args.data(), &p.cl, &p.error);
    return p;
}

TEST(CommandLine, NoArgumentsKeepEveryDefault) {
    Parsed p = Parse({});
    ASSERT_EQ(p.action, CMDLINE_RUN);
    EXPECT_FALSE(p.cl.bHeadless);
    // Zero can mean "not given" for size, frame count and frame step because the parser refuses it
    // as input: sizes start at 16, frame counts at 1, and a frame step must be above 0.
    EXPECT_EQ(p.cl.nWidth, 0u);
    EXPECT_EQ(p.cl.nFrames, 0);
    EXPECT_EQ(p.cl.fFrameStep, 0.0);
    // The table options need -1 for "not given", because 0 is a real entry that --material 0 or
    // --dof=0 selects.
    EXPECT_EQ(p.cl.nMaterial, -1);
    EXPECT_EQ(p.cl.nGlareType, -1);
    EXPECT_EQ(p.cl.nDofType, -1);
    EXPECT_EQ(p.cl.nMultisample, -1);
    EXPECT_EQ(p.cl.strDeviceProfile, "");
    EXPECT_EQ(p.error, "");
}

TEST(CommandLine, ValuesAreReadInBothFormsAndNamesIgnoreCase) {
    Parsed p = Parse({"--headless",
                      "--size",
                      "320x200",
                      "--frames=12",
                      "--frame-step",
                      "0.025",
                      "--screenshot",
                      "out.png",
                      "--device-profile",
                      "RGBA8-ONLY",
                      "--material",
                      "gold",
                      "--glare",
                      "cheap lens camera",
                      "--dof=0",
                      "--multisample",
                      "16",
                      "--seed",
                      "4294967295",
                      "--environment",
                      "x/y.lem",
                      "--model=m.pvi",
                      "--no-auto-demo",
                      "--still",
                      "--no-overlay"});
    ASSERT_EQ(p.action, CMDLINE_RUN) << p.error;
    EXPECT_TRUE(p.cl.bHeadless);
    EXPECT_EQ(p.cl.nWidth, 320u);
    EXPECT_EQ(p.cl.nHeight, 200u);
    EXPECT_EQ(p.cl.nFrames, 12);
    EXPECT_DOUBLE_EQ(p.cl.fFrameStep, 0.025);
    EXPECT_EQ(p.cl.strScreenshot, "out.png");
    EXPECT_EQ(p.cl.strDeviceProfile, "rgba8-only");  // the profile's own spelling
    EXPECT_EQ(p.cl.nMaterial, 5);
    EXPECT_EQ(p.cl.nGlareType, 3);
    EXPECT_EQ(p.cl.nDofType, 0);
    // The field holds a position in the list 1, 2, 3, 4, 6, 8, 12, 16 and not the sample count
    // itself: 16 is at index 7.
    EXPECT_EQ(p.cl.nMultisample, 7);
    // 2^32 - 1 is the largest seed accepted; held in a signed 32-bit field it would read back as
    // -1 and fail here.
    EXPECT_EQ(p.cl.nSeed, 4294967295LL);
    EXPECT_EQ(p.cl.strEnvironment, "x/y.lem");
    EXPECT_EQ(p.cl.strModel, "m.pvi");
    EXPECT_TRUE(p.cl.bNoAutoDemo && p.cl.bStill && p.cl.bNoOverlay);
}

// The member pointer in each row picks the field to check, so one loop serves all three options.
// An option value may start with a digit and still be a name: "6-blade iris (141 taps)" must match
// as a whole and give 4, not be read as the number 6. For --multisample a number is a sample
// count, so 6 gives index 4.
TEST(CommandLine, TableEntriesByIndexOrName) {
    struct Case {
        std::vector<const char*> args;
        int COMMANDLINE::*field;
        int expected;
    } cases[] = {
        {{"--material", "0"}, &COMMANDLINE::nMaterial, 0},
        {{"--material", "21"}, &COMMANDLINE::nMaterial, 21},
        {{"--material", "Air?"}, &COMMANDLINE::nMaterial, 10},
        {{"--material", "LIGHT 6400!"}, &COMMANDLINE::nMaterial, 21},
        {{"--glare", "Disable"}, &COMMANDLINE::nGlareType, 0},
        {{"--glare", "12"}, &COMMANDLINE::nGlareType, 12},
        {{"--dof", "6-blade iris (141 taps)"}, &COMMANDLINE::nDofType, 4},
        {{"--multisample", "1"}, &COMMANDLINE::nMultisample, 0},
        {{"--multisample", "6"}, &COMMANDLINE::nMultisample, 4},
        {{"--multisample", "none"}, &COMMANDLINE::nMultisample, 0},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.args);
        ASSERT_EQ(p.action, CMDLINE_RUN) << c.args[0] << " " << c.args[1] << ": " << p.error;
        EXPECT_EQ(p.cl.*c.field, c.expected) << c.args[0] << " " << c.args[1];
    }
}

// Parsing ends at the option that asks for information. The valid --frames before --version does
// not change the outcome, and --bogus after the profile list is not reached, or the action would
// be CMDLINE_ERROR.
TEST(CommandLine, InformationalOptionsStopParsing) {
    EXPECT_EQ(Parse({"--help"}).action, CMDLINE_HELP);
    EXPECT_EQ(Parse({"--frames", "3", "--version"}).action, CMDLINE_VERSION);
    EXPECT_EQ(Parse({"--device-profile", "list", "--bogus"}).action, CMDLINE_LIST_PROFILES);
    std::string list = CommandLineProfileList();
    EXPECT_EQ(list.find("full-float"), 0u);
    // The newline before and the space after show that the name begins a line and is not just the
    // start of a longer name.
    EXPECT_NE(list.find("\nrgba16-only "), std::string::npos);
    EXPECT_EQ(list.back(), '\n');
}

// The option is stored apart from args[0] because that argument may carry its value, as in
// --frame-step=0.1s, while the message must name the bare option. Some rows sit just outside a
// limit, such as material 22 against 0..21. NaN has a row because it compares false with every
// bound, so a plain "not above 0 is an error" test and an "at most 0 is an error" test treat it
// differently.
TEST(CommandLine, BadValuesGiveOneLineNamingTheOptionAndWhatIsAllowed) {
    struct Case {
        std::vector<const char*> args;
        const char* option;
        const char* allowedPart;  // a piece of the allowed values the line must show
    } cases[] = {
        {{"--size", "640"}, "--size", "WIDTHxHEIGHT"},
        {{"--size", "8x8"}, "--size", "16..8192"},
        {{"--size", "640x480x3"}, "--size", "WIDTHxHEIGHT"},
        {{"--size"}, "--size", "needs a value"},
        {{"--frames", "0"}, "--frames", "1..100000000"},
        {{"--frames", "ten"}, "--frames", "frame count"},
        {{"--frame-step", "0"}, "--frame-step", "above 0"},
        {{"--frame-step", "nan"}, "--frame-step", "above 0"},
        {{"--frame-step=0.1s"}, "--frame-step", "above 0"},
        {{"--screenshot", "out.jpg"}, "--screenshot", ".png or .bmp"},
        {{"--screenshot", "out.exr"}, "--screenshot", ".pfm or .hdr"},
        {{"--media", "no/such/directory"}, "--media", "an existing directory"},
        {{"--media"}, "--media", "needs a value"},
        {{"--screenshot", ".png"}, "--screenshot", ".png"},
        {{"--device-profile", "fast"}, "--device-profile", "\"rgba8-only\""},
        {{"--material", "22"}, "--material", "0..21"},
        {{"--material", "Gold "}, "--material", "\"Gold\""},
        {{"--glare", "-1"}, "--glare", "0..12"},
        {{"--dof", "5"}, "--dof", "\"Disable\""},
        {{"--multisample", "5"}, "--multisample", "1, 2, 3, 4, 6, 8, 12 or 16"},
        {{"--model"}, "--model", "a model file"},
        {{"--seed", "-3"}, "--seed", "0..4294967295"},
        {{"--environment="}, "--environment", ".lem"},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.args);
        // A row for a missing value has one argument only, so args[1] may be read just when it
        // exists.
        std::string where = std::string(c.args[0]) + (c.args.size() > 1 ? std::string(" ") + c.args[1] : "");
        ASSERT_EQ(p.action, CMDLINE_ERROR) << where;
        EXPECT_EQ(p.error.find("glimmerfall: " + std::string(c.option) + ": "), 0u) << p.error;
        EXPECT_NE(p.error.find(c.allowedPart), std::string::npos) << p.error;
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
    }
}

// Screenshot kinds by their extension in any case; the media directory is kept absolute, since
// the program changes its working directory into it.
TEST(CommandLine, HdrScreenshotsAndTheMediaDirectory) {
    for (const char* name : {"scene.pfm", "scene.HDR", "shot.Png", "shot.bmp"})
        EXPECT_EQ(Parse({"--screenshot", name}).cl.strScreenshot, name);
    const Parsed p = Parse({"--media", "."});
    ASSERT_EQ(p.action, CMDLINE_RUN) << p.error;
    EXPECT_EQ(p.cl.strMediaDir.front(), '/');
    EXPECT_TRUE(Parse({}).cl.strMediaDir.empty());
}

TEST(CommandLine, TheUnattendedDemonstrationSwitchKeepsItsEarlierSpelling) {
    for (const char* arg : {"--no-auto-demo", "--no-demo", "--No-Demo"}) {
        Parsed p = Parse({arg});
        ASSERT_EQ(p.action, CMDLINE_RUN) << arg << ": " << p.error;
        EXPECT_TRUE(p.cl.bNoAutoDemo) << arg;
        EXPECT_FALSE(p.cl.bStill) << arg;  // the view animation is another switch
    }
    EXPECT_FALSE(Parse({}).cl.bNoAutoDemo);
    // The message repeats the spelling that was typed, --no-demo, and not --no-auto-demo.
    EXPECT_EQ(Parse({"--no-demo=yes"}).error, "glimmerfall: --no-demo: takes no value (given 'yes')");
}

TEST(CommandLine, UnknownOptionsAndStrayArgumentsAreErrors) {
    for (const char* arg : {"--bogus", "picture.png", "-x"}) {
        Parsed p = Parse({arg});
        EXPECT_EQ(p.action, CMDLINE_ERROR) << arg;
        EXPECT_NE(p.error.find(arg), std::string::npos) << p.error;
    }
}
}  // namespace
