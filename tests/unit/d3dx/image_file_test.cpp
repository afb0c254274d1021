// Pictures through stb: TGA origins and sizes on real files, malformed files, sniffing, and the
// BMP/PNG writers read back.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/d3dx/image_file.h"
#include "platform/d3dx/image_file_write.h"

namespace {

// False means only that the file could not be opened; an empty file gives true and no bytes.
// Earlier contents of the vector are replaced.
bool LoadBytes(const std::string& path, std::vector<BYTE>* pBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    pBytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// This is a macro because GTEST_SKIP returns from the function it stands in, and because the
// vector has to be declared in the caller's scope. Inside a loop, one missing file therefore ends
// the whole test, not just that round.
#define LOAD_TGA_OR_SKIP(name, bytes) \
    std::vector<BYTE> bytes; \
    if (!LoadBytes(std::string(GF_TESTDATA_DIR) + "/tga/" + (name), &bytes)) GTEST_SKIP() << "no test data " << (name)

// Rows are taken to be packed without padding at 4 bytes per texel, and x and y are not checked.
// In a picture 3 wide, (2, 1) is texel 1 * 3 + 2 = 5, at byte 20. On a little-endian machine the
// result reads 0xAARRGGBB, with blue in the low byte.
std::uint32_t TexelAt(const TextureImage& image, UINT x, UINT y) {
    std::uint32_t v;
    std::memcpy(&v, image.Surface(0, 0).data() + ((size_t)y * image.width + x) * 4, 4);
    return v;
}

TEST(TgaReader, RealFilesDecodeToTheirSize) {
    const struct {
        const char* name;
        UINT width, height;
        D3DFORMAT format;
    } files[] = {
        {"pillow-200x32_rgba_tl_rle.tga", 200, 32, D3DFMT_A8R8G8B8},
        {"pillow-200x32_rgba_bl_rle.tga", 200, 32, D3DFMT_A8R8G8B8},
        {"pillow-200x32_rgba_bl_raw.tga", 200, 32, D3DFMT_A8R8G8B8},
        {"imagers-top_right.tga", 75, 70, D3DFMT_A8R8G8B8},
        {"kde-rgba.tga", 32, 32, D3DFMT_A8R8G8B8},
        {"oiio-UTC32.TGA", 128, 128, D3DFMT_A8R8G8B8},
        {"pillow-cross_scan_line.tga", 2, 2, D3DFMT_X8R8G8B8},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        LOAD_TGA_OR_SKIP(f.name, bytes);
        D3DXIMAGE_FILEFORMAT type;
        // TGA has no signature at its start, so the file name is passed along to let the extension
        // decide.
        ASSERT_TRUE(IdentifyImageFile(bytes.data(), bytes.size(), f.name, &type));
        EXPECT_EQ(D3DXIFF_TGA, type);
        TextureImage image;
        std::string reason;
        ASSERT_TRUE(DecodePicture(bytes.data(), bytes.size(), type, &image, &reason)) << reason;
        EXPECT_EQ(f.width, image.width);
        EXPECT_EQ(f.height, image.height);
        EXPECT_EQ(f.format, image.format);
    }
}

TEST(TgaReader, TopLeftAndBottomLeftFilesOfOnePictureDecodeAlike) {
    TextureImage images[3];
    const char* names[3] = {"pillow-200x32_rgba_tl_rle.tga", "pillow-200x32_rgba_bl_rle.tga",
                            "pillow-200x32_rgba_bl_raw.tga"};
    for (int i = 0; i < 3; ++i) {
        LOAD_TGA_OR_SKIP(names[i], bytes);
        std::string reason;
        ASSERT_TRUE(DecodePicture(bytes.data(), bytes.size(), D3DXIFF_TGA, &images[i], &reason)) << reason;
    }
    // Going by the file names, the first pair differs only in origin, while the second pair
    // differs in compression as well. Whole surfaces are compared, so a single texel out of place
    // fails.
    EXPECT_EQ(images[0].Surface(0, 0), images[1].Surface(0, 0));
    EXPECT_EQ(images[0].Surface(0, 0), images[2].Surface(0, 0));
    // The picture is not symmetric top to bottom, so a missed flip would show.
    EXPECT_NE(0, std::memcmp(images[0].Surface(0, 0).data(), images[0].Surface(0, 0).data() + 200 * 4 * 31, 800));
}

TEST(TgaReader, TopRightOriginPutsTheFirstStoredPixelAtTheTopRight) {
    LOAD_TGA_OR_SKIP("imagers-top_right.tga", bytes);
    TextureImage image;
    std::string reason;
    ASSERT_TRUE(DecodePicture(bytes.data(), bytes.size(), D3DXIFF_TGA, &image, &reason)) << reason;
    // The first packet's first pixel (B, G, R, A bytes after the packet header).
    std::uint32_t first;
    // The fixed TGA header is 18 bytes and the packet header is 1. This offset holds only for a
    // file with no id field or colour map in between.
    std::memcpy(&first, bytes.data() + 18 + 1, 4);
    // The picture is 75 wide, so x = 74 is its right edge.
    EXPECT_EQ(first, TexelAt(image, 74, 0));
}

// A 2 x 2 uncompressed 32-bit TGA whose pixels in file order are 1, 2, 3, 4 (blue channel).
std::vector<BYTE> SmallTga(BYTE descriptor) {
    // The zeros also say that there is no id field and no colour map, so the pixels start right at
    // byte 18.
    std::vector<BYTE> t(18, 0);
    t[2] = 2;
    // Width and height are 16-bit little-endian fields, so setting the low byte is enough for 2.
    t[12] = 2;
    t[14] = 2;
    t[16] = 32;
    // In the descriptor 0x20 means rows run from the top down and 0x10 means pixels run from right
    // to left; the low four bits give the number of alpha bits.
    t[17] = descriptor;
    // Four pixels of 4 bytes bring the file to 18 + 16 = 34 bytes, with nothing after them.
    for (BYTE i = 1; i <= 4; ++i) t.insert(t.end(), {i, 0, 0, 255});
    return t;
}

// Each expected corner follows from the file order 1, 2, 3, 4. With 0x08 the first stored row is
// the bottom one, so 1 is bottom left and 3 is top left. With 0x38 the first row is the top one
// but runs leftwards, so 1 is top right, 2 top left and 4 bottom left.
TEST(TgaReader, EveryOriginEndsUpWithRowZeroAtTheTop) {
    const struct {
        BYTE descriptor;
        BYTE topLeft, topRight, bottomLeft;
    } cases[] = {
        {0x08, 3, 4, 1},  // bottom-left
        {0x18, 4, 3, 2},  // bottom-right
        {0x28, 1, 2, 3},  // top-left
        {0x38, 2, 1, 4},  // top-right
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "descriptor " << (int)c.descriptor);
        const std::vector<BYTE> t = SmallTga(c.descriptor);
        TextureImage image;
        std::string reason;
        ASSERT_TRUE(DecodePicture(t.data(), t.size(), D3DXIFF_TGA, &image, &reason)) << reason;
        // The low byte is blue, the channel in which SmallTga numbers its pixels.
        EXPECT_EQ(c.topLeft, TexelAt(image, 0, 0) & 0xff);
        EXPECT_EQ(c.topRight, TexelAt(image, 1, 0) & 0xff);
        EXPECT_EQ(c.bottomLeft, TexelAt(image, 0, 1) & 0xff);
    }
}

TEST(TgaReader, RefusesMissingPixelData) {
    LOAD_TGA_OR_SKIP("imagers-overfull-image.tga", overfull);
    std::vector<BYTE> shortRaw = SmallTga(0x28);
    // This leaves 33 of the 34 bytes, so only the alpha of the last pixel is missing.
    shortRaw.pop_back();
    std::vector<BYTE> badType = SmallTga(0x28);
    // Only the type byte is changed, so size and data are still right and the refusal must come
    // from the type.
    badType[2] = 7;
    const struct {
        const char* what;
        const std::vector<BYTE>* bytes;
        const char* reason;
    } cases[] = {
        {"overfull real file", &overfull, "truncated"},
        {"raw data one byte short", &shortRaw, "truncated"},
        {"unknown image type", &badType, "type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextureImage image;
        std::string reason;
        UINT w, h;
        D3DFORMAT f;
        // Reading the info alone must refuse these files too, so a caller that asks for the size
        // first does not get one the decoder then rejects.
        EXPECT_FALSE(ReadPictureInfo(c.bytes->data(), c.bytes->size(), D3DXIFF_TGA, &w, &h, &f, &reason));
        EXPECT_FALSE(DecodePicture(c.bytes->data(), c.bytes->size(), D3DXIFF_TGA, &image, &reason));
        EXPECT_NE(std::string::npos, reason.find(c.reason)) << reason;
        // A refused picture leaves no surfaces behind that could be taken for a partly decoded
        // one.
        EXPECT_TRUE(image.surfaces.empty());
    }
}

TEST(PictureFiles, RefusesPicturesClaimingTooManyPixels) {
    // A PNG header (signature and IHDR) claiming 10000 x 10000 RGBA, with no image data.
    std::vector<BYTE> png = {0x89, 'P',  'N',  'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                             0,    0x27, 0x10, 0,   0,    0x27, 0x10, 8,    6, 0, 0, 0,  0,   0,   0,   0};
    TextureImage image;
    std::string reason;
    // The file also lacks its image data, so the reason is checked to make sure that the size is
    // what it was refused for.
    EXPECT_FALSE(DecodePicture(png.data(), png.size(), D3DXIFF_PNG, &image, &reason));
    EXPECT_NE(std::string::npos, reason.find("too large")) << reason;
}

TEST(PictureFiles, RefusesHeadersPromisingMoreThanTheFileHolds) {
    // A 24-bit uncompressed BMP of 4096 x 4096 in 64 bytes, and a PNG of 8192 x 8192 in 33.
    std::vector<BYTE> bmp(64, 0);
    // Writes the low n bytes of v at the given offset, lowest byte first as BMP stores them:
    // put(18, 4096, 4) gives 00 10 00 00.
    const auto put = [&](size_t at, unsigned v, int n) {
        for (int i = 0; i < n; ++i) bmp[at + i] = (BYTE)(v >> (8 * i));
    };
    bmp[0] = 'B', bmp[1] = 'M';
    // A row takes 4096 * 3 = 12288 bytes, so the header promises 12288 * 4096 = 50331648 bytes of
    // pixels. Only 64 - 54 = 10 bytes follow the headers.
    put(2, 64, 4), put(10, 54, 4), put(14, 40, 4), put(18, 4096, 4), put(22, 4096, 4), put(26, 1, 2), put(28, 24, 2);
    std::vector<BYTE> png = {0x89, 'P',  'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                             0,    0x20, 0,   0,   0,    0x20, 0,    8,    6, 0, 0, 0,  0,   0,   0,   0};
    // The two files differ in length, 64 and 33 bytes, and the reason must name the length of the
    // file at hand.
    for (const auto& c : {std::make_pair(&bmp, D3DXIFF_BMP), std::make_pair(&png, D3DXIFF_PNG)}) {
        UINT w = 0, h = 0;
        D3DFORMAT f;
        std::string reason;
        // The claim is caught when the header is read, before any decoding would make room for the
        // pixels.
        EXPECT_FALSE(ReadPictureInfo(c.first->data(), c.first->size(), c.second, &w, &h, &f, &reason));
        EXPECT_NE(reason.find("more than the file's " + std::to_string(c.first->size()) + " bytes can hold"),
                  std::string::npos)
            << reason;
    }
}

TEST(PictureFiles, ContentsMustBeOfTheTypeGiven) {
    // A run-length TGA header without its pixels, given as a BMP (found by the fuzz target: the
    // decoder fell back to TGA, unchecked, and spent seconds on a picture the file never held).
    const std::vector<BYTE> tga = {0x00, 0x00, 0x0a, 0x00, 0x00, 0x2e, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                   0x0b, 0x32, 0x04, 0x10, 0x20, 0x00, 0x00, 0x01, 0x20, 0x00, 0x01, 0x04,
                                   0x83, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff};
    // These two serve all three cases below. Each case looks for a different text, so a reason
    // left from an earlier one cannot satisfy a later check.
    TextureImage image;
    std::string reason;
    EXPECT_FALSE(DecodePicture(tga.data(), tga.size(), D3DXIFF_BMP, &image, &reason));
    EXPECT_NE(reason.find("the contents are not of the picture type the file claims"), std::string::npos) << reason;
    // A PNG whose second data chunk claims 2 GB (found by the fuzz target: the decoder allocated
    // that much before reading it).
    const std::vector<BYTE> png = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                                   0x44, 0x52, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0xfe, 0x08, 0x06, 0x00, 0x00,
                                   0x00, 0xb4, 0xf4, 0xae, 0xc6, 0x00, 0x00, 0x00, 0x29, 0x49, 0x44, 0x41, 0x54, 0x78,
                                   0x9c, 0x15, 0xc8, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b,
                                   0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b,
                                   0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x4b,
                                   0x4b, 0x4b, 0x4b, 0x4b, 0x4b, 0x80, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x15, 0xcd,
                                   0x31, 0x01, 0x00, 0x30, 0x06, 0xc3, 0xb0, 0xc3, 0x19, 0x88, 0x82, 0x08, 0x88, 0x81,
                                   0x08, 0xfa, 0x00, 0x00, 0x29, 0x49, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x4e, 0x00,
                                   0x00, 0x44, 0x4e, 0xad, 0x00, 0x45, 0x44, 0xae, 0x42, 0x60, 0x82};
    // The type given is right this time, so the file gets past the check above and is refused for
    // its chunk length.
    EXPECT_FALSE(DecodePicture(png.data(), png.size(), D3DXIFF_PNG, &image, &reason));
    EXPECT_NE(reason.find("a PNG chunk claims more bytes than the file holds"), std::string::npos) << reason;
    // A JPEG whose Huffman table counts more than 256 codes (found by the fuzz target: the
    // decoder wrote past its table).
    const std::vector<BYTE> jpg = {0xff, 0xd8, 0xff, 0xdb, 0x00, 0x02, 0x5d, 0x1e, 0x1e, 0x1e, 0x4c, 0x4c,
                                   0x4c, 0x4c, 0x4c, 0x4c, 0x4c, 0x4c, 0x4c, 0xff, 0xdb, 0x00, 0x02, 0xff,
                                   0xff, 0xc4, 0xff, 0x00, 0x00, 0x00, 0x00, 0x5d, 0x1e, 0x1e, 0x1e, 0x1e,
                                   0x16, 0x1e, 0x4c, 0x4c, 0x4c, 0x4c, 0xff, 0xdb, 0x00, 0x02, 0x4c, 0x1e,
                                   0x1e, 0x1e, 0xff, 0xff, 0xff, 0x1e, 0x1e, 0x09, 0x00, 0x00};
    // A JPEG Huffman table lists 16 counts of one byte each, which could add up to 16 * 255 = 4080
    // codes, while its one-byte symbols allow only 256.
    EXPECT_FALSE(DecodePicture(jpg.data(), jpg.size(), D3DXIFF_JPG, &image, &reason));
    EXPECT_NE(reason.find("a JPEG Huffman table is malformed"), std::string::npos) << reason;
}

// The first four rows have a signature that must win over a wrong or absent extension. The TGA
// rows share the same bytes without a signature, so the name alone decides, and upper case counts
// as well. The last row has neither bytes nor a name and must simply be unknown.
TEST(PictureFiles, IdentifiedBySignatureThenByExtension) {
    const struct {
        std::vector<BYTE> bytes;
        const char* name;
        bool known;
        D3DXIMAGE_FILEFORMAT type;
    } cases[] = {
        {{'D', 'D', 'S', ' ', 0}, "a.tga", true, D3DXIFF_DDS},
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}, "a.dds", true, D3DXIFF_PNG},
        {{'B', 'M', 0, 0}, "a", true, D3DXIFF_BMP},
        {{0xff, 0xd8, 0xff, 0xe0}, "a.png", true, D3DXIFF_JPG},
        {{0, 0, 2, 0}, "LOGO.TGA", true, D3DXIFF_TGA},
        {{0, 0, 2, 0}, "logo.bin", false, D3DXIFF_BMP},
        {{}, nullptr, false, D3DXIFF_BMP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        // No row expects this starting value, so a type that was never written would show.
        D3DXIMAGE_FILEFORMAT type = D3DXIFF_FORCE_DWORD;
        EXPECT_EQ(c.known, IdentifyImageFile(c.bytes.data(), c.bytes.size(), c.name, &type));
        // In the unknown rows the type only fills the table and is not compared.
        if (c.known) {
            EXPECT_EQ(c.type, type);
        }
    }
}

// 3 x 2, A8R8G8B8: top row red, green, blue; bottom row white, black, half-transparent grey.
TextureImage SmallPicture() {
    TextureImage image;
    image.Allocate(D3DFMT_A8R8G8B8, false, 3, 2, 1);
    // Only the grey texel has an alpha other than 255. The writer tests use it to tell a format
    // that drops alpha from one that keeps it.
    const std::uint32_t texels[6] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff, 0xff000000, 0x80808080};
    std::memcpy(image.Surface(0, 0).data(), texels, sizeof texels);
    return image;
}

TEST(PictureWriter, BmpIs24BitBottomUpWithPaddedRows) {
    std::vector<BYTE> bmp;
    std::string reason;
    ASSERT_TRUE(EncodeBmp24(SmallPicture(), &bmp, &reason)) << reason;
    std::int32_t height;
    std::uint16_t bits;
    std::uint32_t offset;
    // The header fields are copied out because a 4-byte value at offset 10 or 22 is not aligned
    // for direct access.
    std::memcpy(&offset, bmp.data() + 10, 4);
    std::memcpy(&height, bmp.data() + 22, 4);
    std::memcpy(&bits, bmp.data() + 28, 2);
    EXPECT_EQ(2, height);  // positive: bottom-up
    EXPECT_EQ(24, bits);
    // 3 pixels * 3 bytes = 9, padded to 12 per row.
    ASSERT_EQ(offset + 24u, bmp.size());
    // The grey stays 128: its alpha of 0x80 is dropped, not multiplied into the colour, which
    // would give about 64.
    const BYTE bottomRow[9] = {255, 255, 255, 0, 0, 0, 128, 128, 128};  // B, G, R
    const BYTE topRow[9] = {0, 0, 255, 0, 255, 0, 255, 0, 0};
    EXPECT_EQ(0, std::memcmp(bmp.data() + offset, bottomRow, 9));
    // The second stored row starts 12 bytes on, not 9. The three padding bytes are not compared.
    EXPECT_EQ(0, std::memcmp(bmp.data() + offset + 12, topRow, 9));

    TextureImage back;
    ASSERT_TRUE(DecodePicture(bmp.data(), bmp.size(), D3DXIFF_BMP, &back, &reason)) << reason;
    EXPECT_EQ(D3DFMT_X8R8G8B8, back.format);
    EXPECT_EQ(0xffff0000u, TexelAt(back, 0, 0));
    // BMP stored no alpha for this texel, so it comes back opaque: 0x80808080 was written and
    // 0xff808080 is read.
    EXPECT_EQ(0xff808080u, TexelAt(back, 2, 1));
}

TEST(PictureWriter, PngKeepsAlphaAndRowOrder) {
    const TextureImage picture = SmallPicture();
    std::vector<BYTE> png;
    std::string reason;
    ASSERT_TRUE(EncodePng(picture, &png, &reason)) << reason;
    TextureImage back;
    ASSERT_TRUE(DecodePicture(png.data(), png.size(), D3DXIFF_PNG, &back, &reason)) << reason;
    EXPECT_EQ(D3DFMT_A8R8G8B8, back.format);
    // Comparing every byte covers the half-transparent texel, the order of rows and the order of
    // red and blue at once.
    EXPECT_EQ(picture.Surface(0, 0), back.Surface(0, 0));
}

}  // namespace
