// The .dds and picture readers on damaged copies of real files: every prefix of the headers,
// strided prefixes of the data, and every header byte set to boundary values. Each copy must be
// either read completely or refused with a reason (run under the sanitizers to catch stray reads).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/d3dx/dds_file.h"
#include "platform/d3dx/image_file.h"

namespace {

using Reader = bool (*)(const std::vector<BYTE>&, std::string*);

bool ReadDds(const std::vector<BYTE>& bytes, std::string* pReason) {
    TextureImage image;
    return ParseDds(bytes.data(), bytes.size(), &image, pReason);
}

bool ReadTga(const std::vector<BYTE>& bytes, std::string* pReason) {
    TextureImage image;
    return DecodePicture(bytes.data(), bytes.size(), D3DXIFF_TGA, &image, pReason);
}

void ExpectReadOrReason(Reader read, const std::vector<BYTE>& bytes, const std::string& what) {
    std::string reason;
    if (!read(bytes, &reason)) {
        EXPECT_FALSE(reason.empty()) << what;
    }
}

void Damage(Reader read, const std::string& path, size_t headerBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) GTEST_SKIP() << "no test data " << path;
    const std::vector<BYTE> original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t n = 0; n < original.size(); n += n < headerBytes + 16 ? 1 : 97)
        ExpectReadOrReason(read, std::vector<BYTE>(original.begin(), original.begin() + n),
                           "prefix " + std::to_string(n));
    for (size_t i = 0; i < headerBytes && i < original.size(); ++i)
        for (BYTE value : {0x00, 0x01, 0x7f, 0x80, 0xfe, 0xff}) {
            std::vector<BYTE> copy = original;
            copy[i] = value;
            ExpectReadOrReason(read, copy, "byte " + std::to_string(i) + " = " + std::to_string(value));
        }
}

TEST(ReaderRobustness, DamagedDdsFilesAreReadOrRefused) {
    for (const char* name :
         {"qt-mipmaps.dds", "oiio-dds_rgba8_mips.dds", "magnum-rgba8unorm-cube.dds", "qt-A16B16G16R16F.dds"}) {
        SCOPED_TRACE(name);
        Damage(ReadDds, std::string(GF_TESTDATA_DIR) + "/dds/" + name, 128);
    }
}

TEST(ReaderRobustness, DamagedTgaFilesAreReadOrRefused) {
    for (const char* name : {"imagers-top_right.tga", "pillow-200x32_rgba_bl_rle.tga", "pillow-cross_scan_line.tga",
                             "kde-rgba.tga", "oiio-UTC32.TGA"}) {
        SCOPED_TRACE(name);
        Damage(ReadTga, std::string(GF_TESTDATA_DIR) + "/tga/" + name, 18);
    }
}

}  // namespace
