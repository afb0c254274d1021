// The .dds reader and writer on real third-party files, on hostile headers and in round trips.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/d3dx/dds_file.h"
#include "platform/d3dx/pixel_format.h"

namespace {

std::string DdsPath(const char* name) { return std::string(GF_TESTDATA_DIR) + "/dds/" + name; }

// Replaces the vector's contents with the whole file. False means only that the file could not be
// opened, which the tests treat as missing test data, not as a failure.
bool LoadBytes(const std::string& path, std::vector<BYTE>* pBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    pBytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Declares the byte vector in the calling scope, so it must be a statement of its own in the test
// body. The skip returns from the test, so inside a loop one absent file also ends the cases after
// it.
#define LOAD_TESTDATA_OR_SKIP(name, bytes) \
    std::vector<BYTE> bytes; \
    if (!LoadBytes(DdsPath(name), &bytes)) GTEST_SKIP() << "no test data " << name

struct GoodFile {
    const char* name;
    D3DFORMAT format;
    UINT width, height, levels;
    bool cube;
};

TEST(DdsReader, ReadsRealFilesWithTheirFormatSizeAndChain) {
    // A full chain follows the longer side: 64 halves down to 1 in seven levels, and 16x8 has five
    // because 16 does.
    const GoodFile files[] = {
        {"qt-mipmaps.dds", D3DFMT_A8R8G8B8, 64, 64, 7, false},
        {"qt-A8R8G8B8.dds", D3DFMT_A8R8G8B8, 64, 64, 1, false},
        {"qt-A16B16G16R16.dds", D3DFMT_A16B16G16R16, 64, 64, 1, false},
        {"qt-A16B16G16R16F.dds", D3DFMT_A16B16G16R16F, 64, 64, 1, false},
        {"oiio-dds_rgba8.dds", D3DFMT_A8R8G8B8, 16, 8, 1, false},
        {"oiio-dds_rgba8_mips.dds", D3DFMT_A8R8G8B8, 16, 8, 5, false},
        {"magnum-rgba8unorm-cube.dds", D3DFMT_A8B8G8R8, 5, 5, 1, true},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        LOAD_TESTDATA_OR_SKIP(f.name, bytes);
        TextureImage image;
        std::string reason;
        ASSERT_TRUE(ParseDds(bytes.data(), bytes.size(), &image, &reason)) << reason;
        EXPECT_EQ(f.format, image.format);
        EXPECT_EQ(f.width, image.width);
        EXPECT_EQ(f.height, image.height);
        EXPECT_EQ(f.levels, image.levels);
        EXPECT_EQ(f.cube, image.cube);
        // The surfaces use up exactly the file's data.
        size_t total = 128;
        // The 128 bytes are the 4-byte magic and the 124-byte header. For the 16x8 file with mips
        // the surfaces add 512 + 128 + 32 + 8 + 4 = 684, so the file has 812 bytes.
        for (const auto& s : image.surfaces) total += s.size();
        EXPECT_EQ(bytes.size(), total);
    }
}

TEST(DdsReader, NonSquareChainHalvesEachSideDownToOne) {
    LOAD_TESTDATA_OR_SKIP("oiio-dds_rgba8_mips.dds", bytes);
    TextureImage image;
    std::string reason;
    ASSERT_TRUE(ParseDds(bytes.data(), bytes.size(), &image, &reason)) << reason;
    // Each side stops at 1 on its own: after 2x1 the width still halves while the height stays.
    const UINT expected[5][2] = {{16, 8}, {8, 4}, {4, 2}, {2, 1}, {1, 1}};
    for (UINT level = 0; level < 5; ++level) {
        EXPECT_EQ(expected[level][0], image.LevelWidth(level));
        EXPECT_EQ(expected[level][1], image.LevelHeight(level));
        EXPECT_EQ(expected[level][0] * expected[level][1] * 4, image.Surface(0, level).size());
    }
    // Level 1 starts right after the 512 bytes of level 0.
    EXPECT_EQ(0, std::memcmp(image.Surface(0, 1).data(), bytes.data() + 128 + 512, 8));
}

TEST(DdsReader, HalfFloatNearMissHoldsTheSamePictureAsTheUnsignedFile) {
    LOAD_TESTDATA_OR_SKIP("qt-A16B16G16R16.dds", unorm);
    LOAD_TESTDATA_OR_SKIP("qt-A16B16G16R16F.dds", half);
    TextureImage a, b;
    std::string reason;
    ASSERT_TRUE(ParseDds(unorm.data(), unorm.size(), &a, &reason)) << reason;
    ASSERT_TRUE(ParseDds(half.data(), half.size(), &b, &reason)) << reason;
    std::vector<D3DXVECTOR4> va(64 * 64), vb(64 * 64);
    DecodeTexels(a.format, a.Surface(0, 0).data(), 64 * 64, va.data());
    DecodeTexels(b.format, b.Surface(0, 0).data(), 64 * 64, vb.data());
    for (size_t i = 0; i < va.size(); ++i) {
        // Both files are decoded to floats before comparing. Just below 1 a half float moves in
        // steps of about 0.0005, so the tolerance covers its rounding.
        ASSERT_NEAR(va[i].x, vb[i].x, 1e-3f) << "texel " << i;
        ASSERT_NEAR(va[i].w, vb[i].w, 1e-3f) << "texel " << i;
    }
}

TEST(DdsReader, CubeFacesFollowEachOtherInFileOrder) {
    LOAD_TESTDATA_OR_SKIP("magnum-rgba8unorm-cube.dds", bytes);
    TextureImage image;
    std::string reason;
    ASSERT_TRUE(ParseDds(bytes.data(), bytes.size(), &image, &reason)) << reason;
    // A face is 5 * 5 * 4 = 100 bytes with no mips or padding, so face n starts at 128 + 100 * n.
    for (UINT face = 0; face < 6; ++face)
        EXPECT_EQ(0, std::memcmp(image.Surface(face, 0).data(), bytes.data() + 128 + face * 100, 100)) << face;
    // This file's +X and -Y faces hold one picture, the other four another.
    EXPECT_EQ(image.Surface(0, 0), image.Surface(3, 0));
    // Guards the check above: if each face had been read from the same place, that one would pass
    // and this one fail.
    EXPECT_NE(image.Surface(0, 0), image.Surface(1, 0));
}

TEST(DdsReader, RefusesMalformedRealFilesWithAReason) {
    const struct {
        const char* name;
        const char* reason;
    } files[] = {
        {"oiio-dds_bc3_no_full_header.dds", "truncated header"},
        {"oiio-dds_8bytes.dds", "truncated header"},
        {"magnum-wrong-signature.dds", "magic"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        LOAD_TESTDATA_OR_SKIP(f.name, bytes);
        TextureImage image;
        image.width = 77;  // must survive a refusal
        std::string reason;
        EXPECT_FALSE(ParseDds(bytes.data(), bytes.size(), &image, &reason));
        // The reason is searched for a fragment, so its wording may grow as long as the key words
        // stay.
        EXPECT_NE(std::string::npos, reason.find(f.reason)) << reason;
        EXPECT_EQ(77u, image.width);
    }
}

// A small valid cube file with mips, made by the writer, for the tests to damage.
std::vector<BYTE> ValidCubeFile(D3DFORMAT format = D3DFMT_A8R8G8B8) {
    TextureImage image;
    // Three levels, 4, 2 and 1, are the full chain for this size. EXPECT is used because the fatal
    // ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(image.Allocate(format, true, 4, 4, 3));
    // The counter runs on across surfaces and wraps after 255. With 4-byte texels a face has 64 +
    // 16 + 4 = 84 bytes, so the faces start at 1, 85, 169, 253, 81 and 165, and swapped faces
    // would show.
    BYTE value = 1;
    for (auto& s : image.surfaces)
        for (auto& b : s) b = value++;
    std::vector<BYTE> bytes;
    std::string reason;
    EXPECT_TRUE(EncodeDds(image, &bytes, &reason)) << reason;
    return bytes;
}

// Offsets count from the start of the file, magic included, so each header field lies 4 bytes
// further on than within the header. The header size is at 4, height at 12, width at 16, mip count
// at 28, the pixel format at 76 and the cube and volume flags at 112.
void Set32(std::vector<BYTE>& b, size_t offset, std::uint32_t v) { std::memcpy(b.data() + offset, &v, 4); }

TEST(DdsReader, RefusesHostileHeadersBeforeReadingOrAllocating) {
    const struct {
        const char* what;
        std::function<void(std::vector<BYTE>&)> damage;
        const char* reason;
    } cases[] = {
        {"one byte short", [](auto& b) { b.pop_back(); }, "truncated data"},
        {"header size", [](auto& b) { Set32(b, 4, 100); }, "header size"},
        {"pixel format size", [](auto& b) { Set32(b, 76, 0); }, "header size"},
        {"zero width", [](auto& b) { Set32(b, 16, 0); }, "dimensions"},
        {"width above the limit", [](auto& b) { Set32(b, 16, 0x7fffffff); }, "dimensions"},
        {"huge but allowed size in a tiny file",
         [](auto& b) {
             // Height and width are set together so the cube stays square. One top-level face
             // would need 16384 * 16384 * 4 bytes, 1 GiB, so the size has to be checked against
             // the file's length before memory is taken.
             Set32(b, 12, 16384);
             Set32(b, 16, 16384);
         },
         "truncated data"},
        {"mip count beyond the chain", [](auto& b) { Set32(b, 28, 40); }, "mip count"},
        {"missing -Z face", [](auto& b) { Set32(b, 112, 0x7E00); }, "partial cube"},
        {"non-square cube", [](auto& b) { Set32(b, 16, 8); }, "square"},
        {"volume", [](auto& b) { Set32(b, 112, 0x200000); }, "volume"},
        {"DX10 header",
         [](auto& b) {
             // The flag at 80 makes the reader look at the FourCC at 84; the valid file describes
             // its colours by masks instead.
             Set32(b, 80, 0x4);
             std::memcpy(b.data() + 84, "DX10", 4);
         },
         "FourCC \"DX10\""},
        {"luminance masks",
         [](auto& b) {
             // The flags now announce luminance with 8 bits a pixel, a layout the reader must
             // refuse, not take for one of its colour formats.
             Set32(b, 80, 0x20000);
             Set32(b, 88, 8);
         },
         "pixel format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so the damage under test is the only thing wrong with the
        // file.
        std::vector<BYTE> bytes = ValidCubeFile();
        c.damage(bytes);
        TextureImage image;
        std::string reason;
        EXPECT_FALSE(ParseDds(bytes.data(), bytes.size(), &image, &reason));
        EXPECT_NE(std::string::npos, reason.find(c.reason)) << reason;
        // A refused file must leave no surfaces behind in the image.
        EXPECT_TRUE(image.surfaces.empty());
    }
}

TEST(DdsWriter, RoundTripsEveryFormatAsCubeWithMips) {
    const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8,     D3DFMT_A8B8G8R8,      D3DFMT_A4R4G4B4,
                                 D3DFMT_A8,       D3DFMT_A16B16G16R16, D3DFMT_A16B16G16R16F, D3DFMT_A32B32G32R32F};
    for (D3DFORMAT format : formats) {
        SCOPED_TRACE(format);
        const std::vector<BYTE> bytes = ValidCubeFile(format);
        TextureImage image;
        std::string reason;
        ASSERT_TRUE(ParseDds(bytes.data(), bytes.size(), &image, &reason)) << reason;
        EXPECT_EQ(format, image.format);
        EXPECT_TRUE(image.cube);
        EXPECT_EQ(3u, image.levels);
        std::vector<BYTE> again;
        ASSERT_TRUE(EncodeDds(image, &again, &reason));
        // Comparing whole files checks header and texels together. The counter bytes also land in
        // the unused byte of X8R8G8B8 and form arbitrary floats, so the texels must pass through
        // as raw bytes.
        EXPECT_EQ(bytes, again);
        std::uint32_t caps2;
        std::memcpy(&caps2, bytes.data() + 112, 4);
        // The cube flag 0x200 plus six face flags from 0x400 to 0x8000 add up to 0xFE00.
        EXPECT_EQ(0xFE00u, caps2);
    }
}

TEST(DdsWriter, WritesThePixelFormatOtherReadersUse) {
    // Re-encoding real files reproduces their pixel-format block: masks for 8-bit colour, the
    // numeric FourCC for 16-bit channels.
    for (const char* name : {"qt-mipmaps.dds", "qt-A16B16G16R16.dds", "qt-A16B16G16R16F.dds"}) {
        SCOPED_TRACE(name);
        LOAD_TESTDATA_OR_SKIP(name, bytes);
        TextureImage image;
        std::string reason;
        ASSERT_TRUE(ParseDds(bytes.data(), bytes.size(), &image, &reason)) << reason;
        std::vector<BYTE> again;
        ASSERT_TRUE(EncodeDds(image, &again, &reason));
        ASSERT_EQ(bytes.size(), again.size());
        // Bytes 76 to 107 are the pixel-format block. The rest of the header is not compared, so
        // the two writers may differ there, while the texel data from 128 on must match exactly.
        EXPECT_EQ(0, std::memcmp(bytes.data() + 76, again.data() + 76, 32));
        EXPECT_EQ(0, std::memcmp(bytes.data() + 128, again.data() + 128, bytes.size() - 128));
    }
}

TEST(DdsWriter, RefusesFormatsItCannotHold) {
    TextureImage image;
    // This format is not among the eight round-tripped above. The writer must return false and
    // also give a reason.
    image.format = D3DFMT_R5G6B5;
    std::vector<BYTE> bytes;
    std::string reason;
    EXPECT_FALSE(EncodeDds(image, &bytes, &reason));
    EXPECT_FALSE(reason.empty());
}

}  // namespace
