/*
 * Tests the import of panoramas, crosses and six separate faces into a light environment, from the
 * option words to the written pictures. The helpers paint a known function of direction into each
 * input layout and save it in a scratch directory. The tests then parse the options, run the
 * import and read the results back through CHDRImage. Because the expected value is computed from
 * the direction alone, a swapped or mirrored face shows up as a wrong colour. Further tests cover
 * refused input, which must leave no output behind, and the option rules, which are checked
 * without touching a picture.
 */
#include "tools/importer/make_lem.h"

#include "content/hdr_image.h"
#include "content/lightenv_build/cube_faces.h"
#include "content/radiance_writer.h"
#include "tests/support/scratch_dir.h"
#include "tests/unit/media/exr_files.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cmath>
#include <functional>
#include <set>

namespace {

// A smooth, strictly positive function of direction with a different pattern in each channel.
Vec3 Known(const Vec3& d) { return {1.0 + 0.5 * d.x + 0.3 * d.y, 1.0 + 0.6 * d.z, 2.0 + d.x * d.y + 0.5 * d.y}; }

// Texels are appended row by row, which gives 2 * height * height * 3 floats. With height 4 the
// picture is 8 wide, and x = 4 has azimuth (4.5 / 8 - 0.5) * 360 = 22.5 degrees, a little from +Z
// towards +X.
FloatPicture LatLong(int height, const std::function<Vec3(const Vec3&)>& f) {
    FloatPicture p{2 * height, height, {}};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Centre looking towards +Z, left edge towards −Z, top row up.
            const double azimuth = ((x + 0.5) / p.width - 0.5) * 2 * M_PI, polar = (y + 0.5) / p.height * M_PI;
            const Vec3 c = f(
                {std::sin(polar) * std::sin(azimuth), std::cos(polar), std::sin(polar) * std::cos(azimuth)});
            p.rgb.insert(p.rgb.end(), {(float)c.x, (float)c.y, (float)c.z});
        }
    return p;
}

// Evaluates f at texel centres, the same directions the round-trip test uses for its expected
// values.
CubeFaces Faces(int a, const std::function<Vec3(const Vec3&)>& f) {
    CubeFaces faces(a);
    for (int face = 0; face < 6; ++face)
        for (int y = 0; y < a; ++y)
            for (int x = 0; x < a; ++x) faces.Texel(face, x, y) = f(CubeTexelCentreDirection(face, x, y, a));
    return faces;
}

// −X, +Z, +X, −Z across the middle row; +Y above +Z, −Y below it.
FloatPicture HorizontalCross(int a, const std::function<Vec3(const Vec3&)>& f) {
    const CubeFaces faces = Faces(a, f);
    // Column and row of each face's cell, indexed by face in the order +X, -X, +Y, -Y, +Z, -Z.
    const int place[6][2] = {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {1, 1}, {3, 1}};
    // The cross has 4 by 3 cells of a * a texels; the six cells without a face stay black.
    FloatPicture p{4 * a, 3 * a, std::vector<float>((size_t)12 * a * a * 3, 0.0f)};
    for (int face = 0; face < 6; ++face)
        for (int y = 0; y < a; ++y)
            for (int x = 0; x < a; ++x) {
                const Vec3& c = faces.Texel(face, x, y);
                // With a = 48, the first texel of face 0 is at row 48 and column 96 of a 192 wide
                // picture, so its floats start at (48 * 192 + 96) * 3 = 27936.
                float* out = &p.rgb[((size_t)(place[face][1] * a + y) * p.width + place[face][0] * a + x) * 3];
                out[0] = (float)c.x, out[1] = (float)c.y, out[2] = (float)c.z;
            }
    return p;
}

// Reads row i and column j of a face, in the face's own orientation. EXPECT is used because
// gtest's ASSERT macros need a function that returns void.
Vec3 SampleLevel0(const CHDRImage& image, int face, int i, int j) {
    HDRFACERECT r;
    EXPECT_EQ(image.GetFaceRect(0, face, &r), S_OK);
    // A negative step means the face lies mirrored along that axis, so counting starts at the far
    // edge: with r.x = 64 and width 32, column 0 is read at x = 95.
    const int x = r.xStep > 0 ? r.x + j : r.x + r.width - 1 - j, y = r.yStep > 0 ? r.y + i : r.y + r.height - 1 - i;
    const float* p = reinterpret_cast<const float*>(image.GetPixel(x, y));
    return {p[0], p[1], p[2]};
}

// Returns the full path, so a call can stand directly in a list of arguments.
std::string SaveHdr(const ScratchDir& dir, const std::string& name, const FloatPicture& p) {
    EXPECT_EQ(SaveRadiance(dir.File(name), p.width, p.height, p.rgb.data()), S_OK);
    return dir.File(name);
}

// One face of a cube as its own picture.
FloatPicture FacePicture(const CubeFaces& faces, int face) {
    FloatPicture p{faces.size, faces.size, {}};
    for (int y = 0; y < faces.size; ++y)
        for (int x = 0; x < faces.size; ++x) {
            const Vec3& c = faces.Texel(face, x, y);
            p.rgb.insert(p.rgb.end(), {(float)c.x, (float)c.y, (float)c.z});
        }
    return p;
}

// The six faces as the cube holds them, Radiance and OpenEXR files in turn (read by content).
std::vector<std::string> SaveFaces(const ScratchDir& dir, int a) {
    const CubeFaces faces = Faces(a, Known);
    // The order must follow the cube's face index, since name f receives face f and --faces takes
    // its pictures by position. Even faces become Radiance files and odd ones OpenEXR.
    const char* names[6] = {"px.hdr", "nx.exr", "py.hdr", "ny.exr", "pz.hdr", "nz.exr"};
    std::vector<std::string> args{"--faces"};
    for (int f = 0; f < 6; ++f) {
        if (f % 2)
            WriteExr(dir.File(names[f]), FacePicture(faces, f), ExrKind::TiledHalf);
        else
            SaveHdr(dir, names[f], FacePicture(faces, f));
        args.push_back(dir.File(names[f]));
    }
    return args;
}

// One input layout for the round trip. The name becomes part of the test's name, so it has to be a
// valid gtest identifier.
struct LayoutCase {
    const char* name;
    // Writes the input files and gives the words that name them.
    std::function<std::vector<std::string>(const ScratchDir&)> write;
};

class MakeLemLayouts : public testing::TestWithParam<LayoutCase> {};

// Imported, then sampled on the cube through the reader's face table, the environment is the
// function the picture was made of; the irradiance picture comes along.
TEST_P(MakeLemLayouts, RoundTripMatchesTheFunction) {
    ScratchDir dir;
    std::vector<std::string> args = GetParam().write(dir);
    // The cube is 32 texels across while the sources are 48 per face or 256 x 128 in all, so the
    // import has to resample and cannot merely copy.
    args.insert(args.end(), {"--face-size", "32", "-o", dir.File("out.lem")});
    MakeLemOptions options;
    std::string error;
    ASSERT_TRUE(ParseMakeLemOptions(args, options, error));
    ASSERT_TRUE(MakeLem(options, error)) << error;
    CHDRImage env, irr;
    // The picture names come from the output file: out.lem gives out_env.hdr and out_irr.hdr
    // beside it.
    ASSERT_EQ(env.LoadRadiance(dir.File("out_env.hdr").c_str()), S_OK);
    ASSERT_EQ(irr.LoadRadiance(dir.File("out_irr.hdr").c_str()), S_OK);
    // Four faces of 32 texels span the environment cross.
    ASSERT_EQ(env.GetWidth(), 128u);
    ASSERT_EQ(env.GetLevelCount(), 4);
    for (int face = 0; face < 6; ++face)
        for (int i = 0; i < 32; i += 3)
            for (int j = 0; j < 32; j += 3) {
                // CubeTexelCentreDirection takes the column first and SampleLevel0 the row first,
                // hence the exchanged i and j.
                const Vec3 expected = Known(CubeTexelCentreDirection(face, j, i, 32)),
                           got = SampleLevel0(env, face, i, j);
                // The tolerance is relative, which works because Known stays well above zero: its
                // smallest red value is about 1 - 0.58 = 0.42. The 3 % leaves room for resampling
                // and RGBE rounding.
                EXPECT_NEAR(got.x, expected.x, 0.03 * expected.x) << "face " << face << " " << j << "," << i;
                EXPECT_NEAR(got.y, expected.y, 0.03 * expected.y) << "face " << face << " " << j << "," << i;
                EXPECT_NEAR(got.z, expected.z, 0.03 * expected.z) << "face " << face << " " << j << "," << i;
            }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, MakeLemLayouts,
    testing::Values(LayoutCase{"LatLong",
                               [](const ScratchDir& d) {
                                   return std::vector<std::string>{SaveHdr(d, "in.hdr", LatLong(128, Known))};
                               }},
                    LayoutCase{"LatLongOpenExr",
                               [](const ScratchDir& d) {
                                   WriteExr(d.File("in.exr"), LatLong(128, Known), ExrKind::ScanlineHalf);
                                   return std::vector<std::string>{d.File("in.exr")};
                               }},
                    LayoutCase{"VerticalCross",
                               [](const ScratchDir& d) {
                                   return std::vector<std::string>{
                                       SaveHdr(d, "in.hdr", VerticalCross(Faces(48, Known)))};
                               }},
                    LayoutCase{"HorizontalCross",
                               [](const ScratchDir& d) {
                                   return std::vector<std::string>{SaveHdr(d, "in.hdr", HorizontalCross(48, Known))};
                               }},
                    LayoutCase{"SixFaces", [](const ScratchDir& d) { return SaveFaces(d, 48); }}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// Averaging a constant over any hemisphere gives the constant again, so the expected irradiance is
// the source colour itself. The --name option also has to win over the stem of flat.lem, as the
// picture is looked for under even_irr.hdr.
TEST(MakeLem, ConstantPanoramaGivesConstantIrradiance) {
    ScratchDir dir;
    const FloatPicture source = LatLong(64, [](const Vec3&) { return Vec3{1.5, 2.0, 3.5}; });
    ASSERT_EQ(SaveRadiance(dir.File("flat.hdr"), source.width, source.height, source.rgb.data()), S_OK);
    MakeLemOptions options;
    std::string error;
    ASSERT_TRUE(
        ParseMakeLemOptions({dir.File("flat.hdr"), "--name", "even", "-o", dir.File("flat.lem")}, options, error));
    ASSERT_TRUE(MakeLem(options, error)) << error;
    CHDRImage irr;
    ASSERT_EQ(irr.LoadRadiance(dir.File("even_irr.hdr").c_str()), S_OK);
    for (int face = 0; face < 6; ++face)
        for (int i = 0; i < 32; i += 7) {
            // Walks down the face's diagonal, so both row and column vary; the indices need an
            // irradiance face of at least 32 texels.
            const Vec3 e = SampleLevel0(irr, face, i, 31 - i);
            // RGBE keeps steps of 1/256 of the exponent's power of two, here 4.
            EXPECT_NEAR(e.x, 1.5, 0.02);
            EXPECT_NEAR(e.y, 2.0, 0.02);
            EXPECT_NEAR(e.z, 3.5, 0.02);
        }
}

// Looks for names outside the set and does not require that each listed name exists. Names that
// begin with a dot are passed over, which covers the directory's own "." and ".." entries.
bool DirectoryHoldsOnly(const std::string& path, const std::set<std::string>& names) {
    DIR* d = opendir(path.c_str());
    bool only = true;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.' && !names.count(e->d_name)) only = false;
    closedir(d);
    return only;
}

// Bad input is one reason and nothing written.
TEST(MakeLem, RefusesWhatItCannotConvertAndWritesNothing) {
    ScratchDir dir;
    // 300 x 100 is 3:1, which is neither a 2:1 panorama nor a 4:3 or 3:4 cross. The two square
    // sizes serve as faces that disagree with each other.
    const std::vector<float> wide(300 * 100 * 3, 1.0f), square(8 * 8 * 3, 1.0f), small(4 * 4 * 3, 1.0f);
    ASSERT_EQ(SaveRadiance(dir.File("wide.hdr"), 300, 100, wide.data()), S_OK);
    ASSERT_EQ(SaveRadiance(dir.File("face.hdr"), 8, 8, square.data()), S_OK);
    ASSERT_EQ(SaveRadiance(dir.File("small.hdr"), 4, 4, small.data()), S_OK);
    dir.Write("text.hdr", std::string("not a picture\n"));
    // The file opens with OpenEXR's magic number, but no valid header follows it.
    dir.Write("broken.exr", std::string("\x76\x2f\x31\x01 and then nothing an OpenEXR reader wants", 44));
    const std::set<std::string> inputs{"wide.hdr", "face.hdr", "small.hdr", "text.hdr", "broken.exr"};
    const struct {
        std::vector<std::string> files;  // one panorama, or six faces
        const char* reason;
    } cases[] = {
        {{"wide.hdr"}, "wide.hdr: not loaded: 300 x 100: unknown layout"},
        {{"text.hdr"}, "text.hdr"},
        {{"missing.hdr"}, "missing.hdr"},
        {{"broken.exr"}, "broken.exr"},
        {{"face.hdr", "face.hdr", "face.hdr", "wide.hdr", "face.hdr", "face.hdr"},
         "wide.hdr: not loaded: 300 x 100: a face picture must be square"},
        {{"face.hdr", "face.hdr", "face.hdr", "face.hdr", "small.hdr", "face.hdr"}, "small.hdr: 4 texels across, but"},
        {{"face.hdr", "face.hdr", "face.hdr", "face.hdr", "face.hdr", "broken.exr"}, "broken.exr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files.back());
        std::vector<std::string> args;
        if (c.files.size() == 6) args.push_back("--faces");
        for (const std::string& f : c.files) args.push_back(dir.File(f));
        args.insert(args.end(), {"-o", dir.File("out.lem")});
        MakeLemOptions options;
        std::string error;
        // The options themselves are valid, so the refusal has to come from MakeLem.
        ASSERT_TRUE(ParseMakeLemOptions(args, options, error)) << error;
        EXPECT_FALSE(MakeLem(options, error));
        // The reason needs to be only a part of the message, which may also hold the scratch
        // directory's path.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    // Checked once after the loop: output left behind by any of the cases would appear here as an
    // extra name.
    EXPECT_TRUE(DirectoryHoldsOnly(dir.Path(), inputs));
}

TEST(MakeLem, OptionsAreCheckedBeforeAnyWork) {
    const struct {
        // Some rows fix less obvious rules: 2 is a power of two but still refused, trailing text
        // as in 64x is not ignored, and --help needs neither input nor output but does not excuse
        // a bad option before it.
        std::vector<std::string> args;
        const char* reason;  // empty: accepted
    } cases[] = {
        {{"in.hdr", "-o", "out.lem"}, ""},
        {{"in.hdr", "--face-size", "64", "--name", "hall", "-o", "dir/out.lem"}, ""},
        {{"in.hdr"}, "usage"},
        {{"-o", "out.lem"}, "usage"},
        {{"in.hdr", "-o"}, "needs a value"},
        {{"in.hdr", "--face-size", "100", "-o", "out.lem"}, "power of two"},
        {{"in.hdr", "--face-size", "2", "-o", "out.lem"}, "power of two"},
        {{"in.hdr", "--face-size", "64x", "-o", "out.lem"}, "power of two"},
        {{"in.hdr", "--name", "my hall", "-o", "out.lem"}, "must not hold blanks"},
        {{"in.hdr", "--fast", "-o", "out.lem"}, "unknown option"},
        {{"a.hdr", "b.hdr", "-o", "out.lem"}, "more than one"},
        {{"--faces", "a", "b", "c", "d", "e", "f", "-o", "out.lem"}, ""},
        {{"--faces", "a", "b", "c", "d", "e", "-o", "out.lem"}, "needs six pictures"},
        {{"--faces", "a", "b", "c", "d", "e"}, "needs six pictures"},
        {{"in.hdr", "--faces", "a", "b", "c", "d", "e", "f", "-o", "out.lem"}, "not both"},
        {{"--faces", "a", "b", "c", "d", "e", "f", "--faces", "a", "b", "c", "d", "e", "f", "-o", "x.lem"}, "twice"},
        {{"--fast", "--help"}, "unknown option"},
        {{"--help"}, ""},
        {{"in.hdr", "--face-size", "7", "--help"}, "power of two"},
    };
    for (const auto& c : cases) {
        MakeLemOptions options;
        std::string error;
        const bool ok = ParseMakeLemOptions(c.args, options, error);
        if (!*c.reason) {
            EXPECT_TRUE(ok) << error;
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
    MakeLemOptions options;
    std::string error;
    // The name defaults to the output file's stem, without directory or extension, and the face
    // size to 256.
    ASSERT_TRUE(ParseMakeLemOptions({"in.hdr", "-o", "some/dir/studio.lem"}, options, error));
    EXPECT_EQ(options.name, "studio");
    EXPECT_EQ(options.faceSize, 256);
    EXPECT_FALSE(options.help);
    MakeLemOptions faces;
    ASSERT_TRUE(ParseMakeLemOptions({"--faces", "px", "nx", "py", "ny", "pz", "nz", "-o", "sky.lem"}, faces, error));
    // The six pictures keep the order they were given in, and the single-panorama input stays
    // empty.
    EXPECT_EQ(faces.faces, (std::vector<std::string>{"px", "nx", "py", "ny", "pz", "nz"}));
    EXPECT_TRUE(faces.input.empty());
}

}  // namespace
