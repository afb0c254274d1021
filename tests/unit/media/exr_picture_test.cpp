// The OpenEXR reader: the kinds of files people have, read to the value; broken and hostile files
// refused with one line naming the file.
#include "content/lightenv_build/exr_picture.h"

#include "content/lightenv_build/picture_file.h"
#include "tests/support/scratch_dir.h"
#include "tests/unit/media/exr_files.h"

#include <ImfChannelList.h>
#include <ImfHeader.h>
#include <ImfOutputFile.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace {

// Every pixel distinct, values from well below 1 to well above it, exact in half precision.
FloatPicture Ramp(int w, int h) {
    // Red grows by column and green by row, so a flipped or transposed reading cannot pass. All
    // values are above 0, which the relative tolerance of the reading test needs.
    FloatPicture p{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.rgb.insert(p.rgb.end(), {(x + 1) * 0.25f, (y + 1) * 8.0f, 1.0f / (x + y + 1)});
    return p;
}

struct KindCase {
    const char* name;
    ExrKind kind;
    int originX, originY;
};

class ExrKinds : public testing::TestWithParam<KindCase> {};

TEST_P(ExrKinds, ReadsEveryPixelTopRowFirst) {
    ScratchDir dir;
    const FloatPicture source = Ramp(37, 21);  // not a multiple of the tile or line-block size
    WriteExr(dir.File("p.exr"), source, GetParam().kind, GetParam().originX, GetParam().originY);
    FloatPicture got;
    std::string error;
    ASSERT_TRUE(IsOpenExrFile(dir.File("p.exr")));
    ASSERT_TRUE(ReadHdrPicture(dir.File("p.exr"), got, error)) << error;
    ASSERT_EQ(got.width, 37);
    ASSERT_EQ(got.height, 21);
    // Halves keep 11 significant bits, so a value such as 1/3 is off by up to about 0.05 %; the
    // tolerance is 0.1 % of each value.
    for (std::size_t i = 0; i < source.rgb.size(); ++i)
        ASSERT_NEAR(got.rgb[i], source.rgb[i], 1e-3 * source.rgb[i]) << "value " << i;
}

// A shifted window must not change the picture: origin (5, -3) puts the pixels at x 5 to 41 and y
// -3 to 17, and the result is still 37 x 21. The names become part of the test names, so they may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, ExrKinds,
                         testing::Values(KindCase{"ScanlineHalf", ExrKind::ScanlineHalf, 0, 0},
                                         KindCase{"TiledHalf", ExrKind::TiledHalf, 0, 0},
                                         KindCase{"ScanlineFloat", ExrKind::ScanlineFloat, 0, 0},
                                         KindCase{"ShiftedDataWindow", ExrKind::ScanlineHalf, 5, -3},
                                         KindCase{"ShiftedTiles", ExrKind::TiledHalf, -7, 2}),
                         [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST(ExrPicture, ValuesAnEnvironmentCannotHoldAreCleaned) {
    ScratchDir dir;
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const FloatPicture source{2, 1, {nan, -2.0f, inf, 3.0f, -inf, 0.5f}};
    WriteExr(dir.File("odd.exr"), source, ExrKind::ScanlineFloat);
    FloatPicture got;
    std::string error;
    ASSERT_TRUE(ReadOpenExrPicture(dir.File("odd.exr"), got, error)) << error;
    // NaN, negative numbers and minus infinity become 0; plus infinity becomes 65504, the largest
    // finite half. The ordinary values 3 and 0.5 pass unchanged.
    const float expected[6] = {0.0f, 0.0f, 65504.0f, 3.0f, 0.0f, 0.5f};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(got.rgb[i], expected[i]) << i;
}

// A file whose header claims more pixels than the limit, with nothing behind it.
void WriteClaimOnly(const std::string& path, int w, int h) {
    Imf::Header header(w, h);
    for (const char* name : {"R", "G", "B"}) header.channels().insert(name, Imf::Channel(Imf::HALF));
    // Opening the file writes the header; the end of the scope closes it without any writePixels.
    Imf::OutputFile file(path.c_str(), header);
}

TEST(ExrPicture, BrokenAndHostileFilesAreOneReasonAndNoPicture) {
    ScratchDir dir;
    WriteExr(dir.File("good.exr"), Ramp(64, 48), ExrKind::ScanlineHalf);
    const std::vector<unsigned char> good = ReadFileBytes(dir.File("good.exr"));
    dir.Write("truncated.exr", std::vector<unsigned char>(good.begin(), good.begin() + good.size() / 2));
    // 40 bytes end inside the header: 8 of magic number and version, 20 of name, type and size of
    // the first attribute, then only 12 of its value.
    dir.Write("header-only.exr", std::vector<unsigned char>(good.begin(), good.begin() + 40));
    // The right magic number comes first, so the file is refused for what follows it and not for
    // its first four bytes.
    std::vector<unsigned char> garbage{0x76, 0x2f, 0x31, 0x01};
    for (int i = 0; i < 500; ++i) garbage.push_back((unsigned char)(i * 37 + 11));
    dir.Write("garbage.exr", garbage);
    std::vector<unsigned char> scrambled = good;
    // The first third stays intact, which keeps the magic number; from there on every seventh byte
    // is changed.
    for (std::size_t i = good.size() / 3; i < good.size(); i += 7) scrambled[i] ^= 0x5a;
    dir.Write("scrambled.exr", scrambled);
    WriteClaimOnly(dir.File("huge.exr"), 16384, 16384);
    // The first attribute ("channels", a chlist) claiming 2 GB.
    std::vector<unsigned char> claim = good;
    // Name and type each end in a NUL in the file. The NULs are appended as characters, because a
    // string built from a plain literal would stop at the first one. The position found below is
    // that of the size field behind them.
    const std::string first = std::string("channels") + '\0' + "chlist" + '\0';
    const auto at = std::search(claim.begin(), claim.end(), first.begin(), first.end()) - claim.begin() + first.size();
    // The size is a little-endian 32-bit integer: ff ff ff 7f is 2147483647.
    for (int i = 0; i < 4; ++i) claim[at + i] = i == 3 ? 0x7f : 0xff;
    dir.Write("claim.exr", claim);
    const struct {
        const char* file;
        const char* reason;  // besides the file's name
    } cases[] = {{"truncated.exr", ""},
                 {"header-only.exr", ""},
                 {"garbage.exr", ""},
                 {"scrambled.exr", ""},
                 {"huge.exr", "16384 x 16384 is empty or too large"},
                 {"claim.exr", "a header attribute claims more bytes than the file holds"},
                 {"missing.exr", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Filled with recognisable contents, so that the checks below can tell an untouched
        // picture from an emptied or partly read one.
        FloatPicture got{3, 3, {1, 2, 3}};
        std::string error;
        EXPECT_FALSE(ReadOpenExrPicture(dir.File(c.file), got, error));
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(got.width, 3);  // nothing half-read is handed back
        EXPECT_EQ(got.rgb.size(), 3u);
    }
}

TEST(ExrPicture, OnlyTheMagicNumberMakesAnExrFile) {
    ScratchDir dir;
    dir.Write("looks.exr", std::string("#?RADIANCE\n"));
    // The length is passed explicitly, and three of the four magic bytes are not enough.
    dir.Write("short.exr", std::string("\x76\x2f\x31", 3));
    // Four magic bytes and nine characters of text: the contents decide, whatever the file's
    // extension.
    dir.Write("named.hdr", std::string("\x76\x2f\x31\x01 and more", 13));
    EXPECT_FALSE(IsOpenExrFile(dir.File("looks.exr")));
    EXPECT_FALSE(IsOpenExrFile(dir.File("short.exr")));
    EXPECT_FALSE(IsOpenExrFile(dir.File("missing.exr")));
    EXPECT_TRUE(IsOpenExrFile(dir.File("named.hdr")));
}

}  // namespace
