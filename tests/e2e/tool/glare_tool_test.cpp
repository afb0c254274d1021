// glimmerfall-tool glare and glimmerfall --record, run as a user runs them: streak directions and
// ghosts measured in the output, inputs of every format giving one picture, the automatic
// exposure against the program's, bad inputs, several pictures and sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/pfm_reader.h"
#include "content/pfm_writer.h"
#include "content/radiance_writer.h"
#include "tests/support/picture_compare.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979;

// Linear float RGB, row 0 at the top.
struct LinearPicture {
    int width = 0, height = 0;
    std::vector<float> rgb;
    // The mean of red, green and blue at pixel (x, y), and bilinear between pixel centres.
    float Texel(int x, int y) const {
        const float* p = &rgb[((size_t)std::clamp(y, 0, height - 1) * width + std::clamp(x, 0, width - 1)) * 3];
        return (p[0] + p[1] + p[2]) / 3.0f;
    }
    float At(double x, double y) const {
        const int ix = (int)std::floor(x), iy = (int)std::floor(y);
        const float fx = float(x - ix), fy = float(y - iy);
        return (Texel(ix, iy) * (1 - fx) + Texel(ix + 1, iy) * fx) * (1 - fy) +
               (Texel(ix, iy + 1) * (1 - fx) + Texel(ix + 1, iy + 1) * fx) * fy;
    }
};

LinearPicture ReadPfmFile(const std::string& path) {
    const std::vector<unsigned char> bytes = ReadFileBytes(path);
    LinearPicture p;
    UINT w = 0, h = 0;
    const char* reason = nullptr;
    if (!bytes.empty() && SUCCEEDED(DecodePfm(bytes.data(), bytes.size(), &w, &h, &p.rgb, &reason))) {
        p.width = (int)w;
        p.height = (int)h;
    }
    return p;
}

// A black picture with a 4 x 4 block of value v whose top-left texel is (x, y).
std::vector<float> SpotPicture(int width, int height, int x, int y, float v) {
    std::vector<float> rgb((size_t)width * height * 3, 0.0f);
    for (int j = y; j < y + 4; ++j)
        for (int i = x; i < x + 4; ++i)
            for (int c = 0; c < 3; ++c) rgb[((size_t)j * width + i) * 3 + c] = v;
    return rgb;
}

class GlareToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(ToolPath())) GTEST_SKIP() << "glimmerfall-tool is not built";
    }
    ProgramRun Tool(const std::string& args) {
        return RunExecutable(ToolPath(), dir.Path(), args, dir.File("err.txt"));
    }
    ProgramRun Program(const std::string& args) { return RunProgram(dir.Path(), args, dir.File("err.txt")); }
    std::string WritePfm(const std::string& name, int w, int h, const std::vector<float>& rgb) {
        return dir.Write(name, EncodePfm((UINT)w, (UINT)h, rgb.data()));
    }
    ScratchDir dir;
};

// The picture's brightness seen from the spot's centre in direction `degrees` (from +y, the
// picture's downward axis, towards +x), summed over a ring of radii.
double RayEnergy(const LinearPicture& p, double cx, double cy, double degrees) {
    const double a = degrees * kPi / 180.0;
    double sum = 0;
    for (int r = 14; r <= 34; ++r) sum += p.At(cx + r * std::sin(a), cy + r * std::cos(a));
    return sum;
}

// The directions (multiples of 3 degrees) in which the ring is markedly brighter than in the
// neighbouring directions and than most directions: the streaks (a thin one may show as two
// peaks 6 degrees apart).
std::vector<int> BrightDirections(const LinearPicture& p, double cx, double cy) {
    std::vector<double> energy;
    for (int d = 0; d < 360; d += 3) energy.push_back(RayEnergy(p, cx, cy, d));
    std::vector<double> sorted = energy;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    std::vector<int> peaks;
    const size_t n = energy.size();
    for (size_t i = 0; i < n; ++i)
        if (energy[i] > energy[(i + n - 1) % n] && energy[i] >= energy[(i + 1) % n] && energy[i] > 1.15 * median)
            peaks.push_back(int(i) * 3);
    return peaks;
}

double AngleBetween(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

TEST_F(GlareToolTest, StreaksLeaveTheSpotInTheGlareTypesDirections) {
    constexpr int W = 320, H = 240, X = 204, Y = 96;
    WritePfm("spot.pfm", W, H, SpotPicture(W, H, X, Y, 1000.0f));
    const int fov = 30;  // degrees; the lens parameter of a camera focused at its subject
    const struct {
        const char* type;
        int streaks;
        int first;  // direction of streak 0 in degrees
    } cases[] = {
        {"Camera", 4, -fov},                      // "Cross", turned against the lens
        {"Snow Cross Filter", 6, 20 + 10 - fov},  // "snowCross": tilt 20, the type's 10, turned
        {"Sunny Cross Filter", 8, 0},             // "SunnyCross" does not turn
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const ProgramRun run = Tool("glare spot.pfm out.pfm --exposure 0 --no-vignette --fov " + std::to_string(fov) +
                                    " --glare '" + c.type + "'");
        ASSERT_EQ(run.code, 0) << run.err;
        const LinearPicture out = ReadPfmFile(dir.File("out.pfm"));
        ASSERT_EQ(out.width, W);
        ASSERT_EQ(out.height, H);
        std::vector<double> expected;
        for (int s = 0; s < c.streaks; ++s) expected.push_back(c.first + s * 360.0 / c.streaks);
        const std::vector<int> peaks = BrightDirections(out, X + 1.5, Y + 1.5);
        // Every streak direction is bright, and every bright direction is a streak's.
        for (double e : expected)
            EXPECT_TRUE(std::any_of(peaks.begin(), peaks.end(), [&](int p) { return AngleBetween(p, e) <= 4; }))
                << "no streak at " << e;
        for (int p : peaks)
            EXPECT_TRUE(
                std::any_of(expected.begin(), expected.end(), [&](double e) { return AngleBetween(p, e) <= 4; }))
                << "a bright direction at " << p << " that is no streak's";
    }
}

// The ghosts (the difference "Camera" makes beside "Natural Bloom", which has the same bloom but
// no ghosts) lie on the line through the picture's centre and the spot, not beside it.
TEST_F(GlareToolTest, GhostsLieOnTheLineThroughTheCentre) {
    constexpr int W = 320, H = 240, X = 204, Y = 96;
    WritePfm("spot.pfm", W, H, SpotPicture(W, H, X, Y, 1000.0f));
    for (const char* type : {"Camera", "Natural Bloom"}) {
        const ProgramRun run = Tool(std::string("glare spot.pfm '") + type +
                                    ".pfm' --exposure 0 --no-vignette --fov 30 --glare '" + type + "'");
        ASSERT_EQ(run.code, 0) << run.err;
    }
    const LinearPicture camera = ReadPfmFile(dir.File("Camera.pfm")),
                        bloom = ReadPfmFile(dir.File("Natural Bloom.pfm"));
    ASSERT_EQ(camera.rgb.size(), bloom.rgb.size());
    const double px = X + 1.5, py = Y + 1.5, cx = W / 2.0, cy = H / 2.0;
    // The brightest ghost texel near the line through the centre and the spot, and the brightest
    // one away from it; texels near the spot or on its streaks (-30, 60, 150 and 240 degrees at
    // this field of view) are left out.
    const double lx = px - cx, ly = py - cy, length = std::hypot(lx, ly);
    double onLine = 0, offLine = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double fromSpot = std::atan2(x - px, y - py) * 180.0 / kPi;
            bool onStreak = false;
            for (double streak : {-30.0, 60.0, 150.0, 240.0})
                onStreak = onStreak || AngleBetween(fromSpot, streak) < 10;
            if (onStreak || std::hypot(x - px, y - py) < 30) continue;
            const double ghost = camera.Texel(x, y) - bloom.Texel(x, y);
            const double distance = std::fabs((x - cx) * ly - (y - cy) * lx) / length;
            if (distance <= 5) onLine = std::max(onLine, ghost);
            if (distance >= 15) offLine = std::max(offLine, ghost);
        }
    EXPECT_GT(onLine, 2.0 * offLine);
}

// The same picture as a portable float map, a Radiance picture and an OpenEXR file (the last one
// written by the tool itself as the linear composite of "Disable" at exposure 0, which is the
// picture) gives the same output; an odd size stays the same size.
TEST_F(GlareToolTest, EveryInputFormatGivesTheSamePictureAtTheInputsSize) {
    constexpr int W = 1001, H = 701;
    const std::vector<float> rgb = SpotPicture(W, H, 600, 200, 1024.0f);
    WritePfm("in.pfm", W, H, rgb);
    ASSERT_EQ(SaveRadiance(dir.File("in.hdr"), W, H, rgb.data()), S_OK);
    ProgramRun run = Tool("glare in.pfm in.exr --glare Disable --exposure 0 --no-vignette");
    ASSERT_EQ(run.code, 0) << run.err;
    for (const char* in : {"in.pfm", "in.hdr", "in.exr"}) {
        run = Tool(std::string("glare ") + in + " " + in + ".png --exposure 0");
        ASSERT_EQ(run.code, 0) << run.err;
    }
    const Picture reference = ReadPicture(dir.File("in.pfm.png"));
    ASSERT_EQ(reference.width, W);
    ASSERT_EQ(reference.height, H);
    for (const char* out : {"in.hdr.png", "in.exr.png"}) {
        const Picture image = ReadPicture(dir.File(out));
        ASSERT_EQ(image.width, W) << out;
        ASSERT_EQ(image.height, H) << out;
        const std::vector<unsigned char>&a = reference.rgb, &b = image.rgb;
        int worst = 0;
        for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs((int)a[i] - (int)b[i]));
        // The Radiance picture holds 1024 as 1028 (RGBE's half-step rounding).
        EXPECT_LE(worst, 2) << out;
    }
}

// The stops a run reports ("exposure -0.39 stops"), NaN when it reports none.
double ReportedStops(const std::string& err) {
    const size_t at = err.find("exposure ");
    return at == std::string::npos ? std::nan("") : std::atof(err.c_str() + at + 9);
}

// Every device profile draws the picture in its own formats (packed scene encodings, 8-bit glare
// work textures, power-of-two textures, no border addressing, gamma in the program): the same
// exposure, the spot white, and a picture close to the float device's (gamma 1/2.2 lifts dark
// tones a little beside sRGB). The spot stays below the 16-bit work textures' range (512 times
// the threshold), which the 8-bit ones exceed.
TEST_F(GlareToolTest, EveryDeviceProfileDrawsThePicture) {
    constexpr int W = 320, H = 240;
    std::vector<float> rgb = SpotPicture(W, H, 200, 60, 200.0f);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i + 2] += 0.02f + 0.1f * float(i % (W * 3)) / (W * 3);
    WritePfm("in.pfm", W, H, rgb);
    double floatStops = 0;
    for (const char* profile :
         {"full-float", "rgba16-only", "rgba8-only", "pow2-only", "no-border", "no-srgb-backbuffer"}) {
        SCOPED_TRACE(profile);
        const ProgramRun run = Tool(std::string("glare in.pfm '") + profile + ".png' --device-profile " + profile);
        ASSERT_EQ(run.code, 0) << run.err;
        const double stops = ReportedStops(run.err);
        if (std::string(profile) == "full-float") floatStops = stops;
        EXPECT_NEAR(stops, floatStops, 0.05) << run.err;
        const Picture picture = ReadPicture(dir.File(std::string(profile) + ".png"));
        ASSERT_EQ(picture.width, W);
        EXPECT_GT(picture.Mean(201, 61, 203, 63), 250.0);
        EXPECT_LT(MeanPictureDifference(dir.File("full-float.png"), dir.File(std::string(profile) + ".png")), 8.0);
    }
}

// Centre pixel of a saved picture, red, green, blue in 0..255 (none when it cannot be read).
std::vector<int> CentrePixel(const Picture& image) {
    if (image.width == 0) return {-1, -1, -1};
    const size_t i = ((size_t)image.height / 2 * image.width + image.width / 2) * 3;
    return {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
}

// A constant light environment, the model invisible: the tool's picture of the program's own HDR
// scene against the program's pictures once its exposure has settled. The program's exposure
// hunts a little about its settling point (the meter reads a frame drawn at the previous
// exposure), so the tool is compared with the mean of the program's later frames.
TEST_F(GlareToolTest, AutomaticExposureSettlesWhereTheProgramsDoes) {
    if (!fs::exists(ProgramPath())) GTEST_SKIP() << "glimmerfall is not built";
    const std::vector<float> grey((size_t)48 * 64 * 3, 0.5f);
    ASSERT_EQ(SaveRadiance(dir.File("flat_env.hdr"), 48, 64, grey.data()), S_OK);
    ASSERT_EQ(SaveRadiance(dir.File("flat_irr.hdr"), 48, 64, grey.data()), S_OK);
    dir.Write("flat.lem", "flat_env\nflat_irr\n");
    fs::create_directory(dir.File("rec"));
    constexpr int kFrames = 200;
    ProgramRun run = Program("--headless --size 160x120 --environment '" + dir.File("flat.lem") +
                             "' --material 'Air?' --still --no-auto-demo --no-overlay --dof 0 --frames " +
                             std::to_string(kFrames) + " --record rec/f_%03d.png --screenshot '" +
                             dir.File("scene.pfm") + "'");
    ASSERT_EQ(run.code, 0) << run.err;
    double program = 0;
    for (int n = kFrames / 2; n < kFrames; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "rec/f_%03d.png", n);
        program += CentrePixel(ReadPicture(dir.File(name)))[1];
    }
    program /= kFrames / 2;
    run = Tool("glare scene.pfm tool.png");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("(automatic)"), std::string::npos) << run.err;
    const std::vector<int> tool = CentrePixel(ReadPicture(dir.File("tool.png")));
    EXPECT_NEAR(tool[1], program, 4.0);
    EXPECT_EQ(tool[0], tool[1]);
    EXPECT_EQ(tool[2], tool[1]);
}

// A real photograph comes out neither black nor washed out.
TEST_F(GlareToolTest, APhotographIsNeitherBlackNorWashedOut) {
    const std::string photo = std::string(GF_TESTDATA_DIR) + "/hdr/hdrify-pedestrian_overpass_1k.hdr";
    if (!fs::exists(photo)) GTEST_SKIP() << "no test data";
    const ProgramRun run = Tool("glare '" + photo + "' photo.png");
    ASSERT_EQ(run.code, 0) << run.err;
    const Picture image = ReadPicture(dir.File("photo.png"));
    ASSERT_GT(image.width, 0);
    double sum = 0;
    size_t clipped = 0, n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x, ++n) {
            const double luma = image.Luma(x, y);
            sum += luma;
            clipped += luma >= 250 || luma <= 5;
        }
    EXPECT_GT(sum / n, 40.0);
    EXPECT_LT(sum / n, 200.0);
    EXPECT_LT(clipped, n / 5);
}

// Each bad input is one line naming it, leaves nothing behind, and the others still go.
TEST_F(GlareToolTest, BadInputsAreOneLineEachAndNothingIsHalfWritten) {
    WritePfm("good.pfm", 64, 48, SpotPicture(64, 48, 20, 20, 100.0f));
    WritePfm("huge.pfm", 20000, 2, std::vector<float>((size_t)20000 * 2 * 3, 1.0f));
    const std::vector<unsigned char> good = ReadFileBytes(dir.File("good.pfm"));
    dir.Write("cut.pfm", std::vector<unsigned char>(good.begin(), good.begin() + good.size() / 2));
    std::vector<float> big((size_t)200 * 100 * 3);
    for (size_t i = 0; i < big.size(); ++i) big[i] = float(i % 97) / 9.0f;
    ASSERT_EQ(SaveRadiance(dir.File("whole.hdr"), 200, 100, big.data()), S_OK);
    const std::vector<unsigned char> whole = ReadFileBytes(dir.File("whole.hdr"));
    dir.Write("cut.hdr", std::vector<unsigned char>(whole.begin(), whole.begin() + whole.size() * 2 / 3));
    const struct {
        std::string args, mention;
        int code;
    } cases[] = {
        {"glare huge.pfm out.png", "20000 x 2 is larger than the device's largest texture of ", 1},
        {"glare cut.pfm out.png", "cut.pfm: the file ends before the last row", 1},
        {"glare cut.hdr out.png", "cut.hdr: scanline ", 1},
        {"glare good.pfm nowhere/out.png", "nowhere/out.png", 1},
        {"glare good.pfm nowhere/out.exr", "nowhere/out.exr", 1},
        {"glare good.pfm out.png --glare 99", "--glare: '99' is not allowed", 2},
    };
    for (const auto& c : cases) {
        const ProgramRun run = Tool(c.args);
        EXPECT_EQ(run.code, c.code) << c.args;
        EXPECT_NE(run.err.find(c.mention), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_FALSE(fs::exists(dir.File("out.png"))) << c.args;
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    }
    // Several pictures: the bad one is named, the rest are written, exit code 1 at the end.
    fs::create_directory(dir.File("all"));
    const ProgramRun run = Tool("glare good.pfm cut.pfm whole.hdr -o all --format exr");
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(fs::exists(dir.File("all/good.exr")));
    EXPECT_TRUE(fs::exists(dir.File("all/whole.exr")));
    EXPECT_FALSE(fs::exists(dir.File("all/cut.exr")));
    EXPECT_NE(run.err.find("cut.pfm: the file ends before the last row"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("2 of 3 pictures written"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("3/3 pictures"), std::string::npos) << run.err;
}

// A sequence is one shot: the afterimage of a spot that moves away stays behind and fades.
TEST_F(GlareToolTest, ASequenceIsOneShotWithTheAfterimageDecaying) {
    constexpr int W = 128, H = 96;
    WritePfm("in_0001.pfm", W, H, SpotPicture(W, H, 40, 40, 1000.0f));
    for (int n = 2; n <= 4; ++n)
        WritePfm("in_000" + std::to_string(n) + ".pfm", W, H, SpotPicture(W, H, 100, 40, 1000.0f));
    const ProgramRun run = Tool(
        "glare --sequence in_%04d.pfm out_%04d.pfm --glare Afterimage --exposure 0 --frame-step 0.05");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("4 of 4 pictures written"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir.File("out_0000.pfm")));
    // Where the spot was: the trail of frame 1 stays in frame 2 and fades in frames 3 and 4.
    std::vector<float> left;
    for (int n = 2; n <= 4; ++n)
        left.push_back(ReadPfmFile(dir.File("out_000" + std::to_string(n) + ".pfm")).At(42, 42));
    EXPECT_GT(left[0], left[1]);
    EXPECT_GT(left[1], left[2]);
    EXPECT_GT(left[2], 0.0f);
}

TEST_F(GlareToolTest, RecordWritesEveryFrameNumberedAndRefusesBadPatterns) {
    if (!fs::exists(ProgramPath())) GTEST_SKIP() << "glimmerfall is not built";
    fs::create_directory(dir.File("rec"));
    ProgramRun run = Program("--headless --frames 6 --frame-step 0.1 --size 96x64 --record rec/f_%03d.png");
    ASSERT_EQ(run.code, 0) << run.err;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.File("rec"))) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"f_000.png", "f_001.png", "f_002.png", "f_003.png", "f_004.png", "f_005.png"}));
    for (int n = 0; n + 1 < 6; ++n) {
        const Picture a = ReadPicture(dir.File("rec/f_00" + std::to_string(n) + ".png"));
        const Picture b = ReadPicture(dir.File("rec/f_00" + std::to_string(n + 1) + ".png"));
        ASSERT_EQ(a.width, 96);
        ASSERT_EQ(a.height, 64);
        ASSERT_EQ(b.width, a.width);
        ASSERT_EQ(b.height, a.height);
        EXPECT_NE(a.rgb, b.rgb) << "frames " << n << " and " << n + 1 << " are the same";
    }
    // The HDR scene as --screenshot saves it.
    run = Program("--headless --frames 2 --size 96x64 --record rec/s_%d.pfm");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(ReadPfmFile(dir.File("rec/s_1.pfm")).width, 96);
    for (const char* bad : {"rec/f.png", "rec/f_%d_%d.png", "rec/f_%d.jpg", "missing/f_%d.png"}) {
        run = Program(std::string("--headless --frames 2 --record ") + bad);
        EXPECT_EQ(run.code, 2) << bad;
        EXPECT_NE(run.err.find("--record"), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_FALSE(fs::exists(dir.File("missing")));
}

}  // namespace
