// The D3DX texture functions over a device whose textures live in memory: creation rules,
// filling, filtering, loading, saving and their failures.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/d3d/d3d_misuse.h"
#include "platform/d3dx/d3dx9_tex.h"
#include "platform/d3dx/dds_file.h"
#include "platform/os/debug_output.h"
#include "tests/support/scratch_dir.h"
#include "tests/unit/d3dx/memory_texture_device.h"

namespace {

// Gives each test its own in-memory device and scratch directory, and starts it with an empty
// debug log, so a message found there came from that test. A test must release every texture it
// creates before it ends, because TearDown counts the ones still alive.
class D3DXTextureTest : public testing::Test {
protected:
    void SetUp() override {
        SetDebugOutputToStderr(false);
        ClearDebugOutput();
    }
    void TearDown() override {
        // TearDown also runs after a fatal assertion, so the switch made in SetUp does not leak
        // into later tests.
        SetDebugOutputToStderr(true);
        // A test that stops at an ASSERT before its Release calls fails here as well; look at the
        // earlier failure first.
        EXPECT_EQ(0, device.nLiveTextures);
    }
    // Both strings must occur in the same message. A file name in one message and a reason in
    // another do not count.
    bool DebugOutputMentions(const std::string& a, const std::string& b) {
        for (const auto& t : DebugOutputTexts())
            if (t.find(a) != std::string::npos && t.find(b) != std::string::npos) return true;
        return false;
    }
    MemoryTextureDevice device;
    ScratchDir dir;
};

// A side that is not given takes the other side's value, or 256 when neither is given, and 0 and
// D3DX_DEFAULT both mean not given. A full chain runs down to 1 x 1: 256 has 9 levels, and 16 x 4
// has 5 (16, 8, 4, 2, 1), so a request for 12 is cut to 5. On a power-of-two device 100 x 60
// rounds up to 128 x 64.
TEST_F(D3DXTextureTest, CreateTextureAppliesDefaultsChainAndDeviceLimits) {
    const struct {
        const char* what;
        DWORD textureCaps;
        std::function<HRESULT(DWORD, D3DRESOURCETYPE, D3DFORMAT)> formats;
        UINT w, h, levels;
        D3DFORMAT format;
        UINT expectW, expectH, expectLevels;
        D3DFORMAT expectFormat;
    } cases[] = {
        {"defaults", 0, nullptr, D3DX_DEFAULT, 0, 0, D3DFMT_A8, 256, 256, 9, D3DFMT_A8},
        {"one side given", 0, nullptr, 64, D3DX_DEFAULT, D3DX_DEFAULT, D3DFMT_A8, 64, 64, 7, D3DFMT_A8},
        {"levels capped at the chain", 0, nullptr, 16, 4, 12, D3DFMT_A8, 16, 4, 5, D3DFMT_A8},
        {"power-of-two device", D3DPTEXTURECAPS_POW2, nullptr, 100, 60, 1, D3DFMT_A8, 128, 64, 1, D3DFMT_A8},
        {"unsupported A8 falls back", 0,
         [](DWORD, D3DRESOURCETYPE, D3DFORMAT f) { return f == D3DFMT_A8 ? D3DERR_NOTAVAILABLE : D3D_OK; }, 8, 8, 1,
         D3DFMT_A8, 8, 8, 1, D3DFMT_A8R8G8B8},
        {"size clamped to the maximum", 0, nullptr, 8192, 16, 1, D3DFMT_A8, 4096, 16, 1, D3DFMT_A8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The device is shared by all rows, so the caps and the format callback are both set
        // afresh; otherwise one row's limits would carry over into the next.
        device.caps.TextureCaps = D3DPTEXTURECAPS_MIPMAP | c.textureCaps;
        device.checkDeviceFormat = c.formats;
        IDirect3DTexture9* pTexture = nullptr;
        ASSERT_EQ(D3D_OK, D3DXCreateTexture(&device, c.w, c.h, c.levels, 0, c.format, D3DPOOL_MANAGED, &pTexture));
        D3DSURFACE_DESC desc;
        pTexture->GetLevelDesc(0, &desc);
        EXPECT_EQ(c.expectW, desc.Width);
        EXPECT_EQ(c.expectH, desc.Height);
        EXPECT_EQ(c.expectLevels, pTexture->GetLevelCount());
        EXPECT_EQ(c.expectFormat, desc.Format);
        pTexture->Release();
    }
    // With the fallback formats refused too, creation has nothing left to try and must fail
    // without handing out a texture.
    device.checkDeviceFormat = [](DWORD, D3DRESOURCETYPE, D3DFORMAT) { return D3DERR_NOTAVAILABLE; };
    IDirect3DTexture9* pTexture = nullptr;
    EXPECT_EQ(D3DERR_NOTAVAILABLE, D3DXCreateTexture(&device, 8, 8, 1, 0, D3DFMT_A8, D3DPOOL_MANAGED, &pTexture));
    EXPECT_EQ(nullptr, pTexture);
}

struct FillRecord {
    std::vector<D3DXVECTOR2> coords, sizes;
};

// The user data carries the record, and one entry is added per texel, so the order of the entries
// is the order of the calls. Alpha repeats u so that an alpha-only texture still shows which
// column was written.
void RecordAndReturnCoordinates(D3DXVECTOR4* pOut, const D3DXVECTOR2* pTexCoord, const D3DXVECTOR2* pTexelSize,
                                void* pData) {
    auto* record = static_cast<FillRecord*>(pData);
    record->coords.push_back(*pTexCoord);
    record->sizes.push_back(*pTexelSize);
    *pOut = D3DXVECTOR4(pTexCoord->x, pTexCoord->y, 0.25f, pTexCoord->x);
}

TEST_F(D3DXTextureTest, FillTextureGivesTexelCentresAndSizesOfEveryLevel) {
    IDirect3DTexture9* pTexture = nullptr;
    // Zero levels asks for the full chain, which is three levels here: 8 + 2 + 1 = 11 texels,
    // hence 11 calls.
    ASSERT_EQ(D3D_OK, D3DXCreateTexture(&device, 4, 2, 0, 0, D3DFMT_A8, D3DPOOL_MANAGED, &pTexture));
    FillRecord record;
    ASSERT_EQ(D3D_OK, D3DXFillTexture(pTexture, RecordAndReturnCoordinates, &record));
    // 4 x 2, 2 x 1, 1 x 1, row by row.
    ASSERT_EQ(11u, record.coords.size());
    // Each entry is u, v and the texel's width and height. A centre is (x + 0.5) / width, so the
    // first texel of the 4 x 2 level is at 0.5 / 4 = 0.125 and 0.5 / 2 = 0.25. The sizes are those
    // of the level being filled, so they double from level to level until a side is one texel.
    const float expected[11][4] = {
        {0.125f, 0.25f, 0.25f, 0.5f}, {0.375f, 0.25f, 0.25f, 0.5f}, {0.625f, 0.25f, 0.25f, 0.5f},
        {0.875f, 0.25f, 0.25f, 0.5f}, {0.125f, 0.75f, 0.25f, 0.5f}, {0.375f, 0.75f, 0.25f, 0.5f},
        {0.625f, 0.75f, 0.25f, 0.5f}, {0.875f, 0.75f, 0.25f, 0.5f}, {0.25f, 0.5f, 0.5f, 1.0f},
        {0.75f, 0.5f, 0.5f, 1.0f},    {0.5f, 0.5f, 1.0f, 1.0f},
    };
    for (size_t i = 0; i < 11; ++i) {
        EXPECT_FLOAT_EQ(expected[i][0], record.coords[i].x) << i;
        EXPECT_FLOAT_EQ(expected[i][1], record.coords[i].y) << i;
        EXPECT_FLOAT_EQ(expected[i][2], record.sizes[i].x) << i;
        EXPECT_FLOAT_EQ(expected[i][3], record.sizes[i].y) << i;
    }
    // A8 keeps the alpha (here the u coordinate), row by row within the pitch.
    const MemoryLevel& level0 = MemoryTextureLevel(pTexture, 0, 0);
    // u * 255 rounded to nearest: 31.875 gives 32, 95.625 gives 96, 159.375 gives 159 and 223.125
    // gives 223.
    const BYTE row1[4] = {32, 96, 159, 223};
    EXPECT_EQ(0, std::memcmp(row1, level0.Row(1), 4));
    // 0xcd is what the memory device's texels hold before anything is written, so a fill that ran
    // past the four texels of the row would change it.
    EXPECT_EQ(0xcd, level0.Row(0)[4]);  // padding beyond the row untouched
    pTexture->Release();
}

// 0.5 falls halfway between two codes and rounds up: 127.5 to 128, 32767.5 to 0x8000 and 7.5 to 8.
// 0.25 gives 64, 0x4000 and 4. Multi-byte values are little-endian, so the A4R4G4B4 word 0x8884 is
// stored as 0x84, 0x88. The half floats are 0x3800 for 0.5 and 0x3400 for 0.25.
TEST_F(D3DXTextureTest, FillTextureStoresEachFormatsLayout) {
    const struct {
        D3DFORMAT format;
        std::vector<BYTE> firstTexel;  // for (u, v, 0.25, u) at u = v = 0.5 on a 1 x 1 texture
    } cases[] = {
        {D3DFMT_A8R8G8B8, {64, 128, 128, 128}},
        {D3DFMT_A16B16G16R16, {0x00, 0x80, 0x00, 0x80, 0x00, 0x40, 0x00, 0x80}},
        {D3DFMT_A16B16G16R16F, {0x00, 0x38, 0x00, 0x38, 0x00, 0x34, 0x00, 0x38}},
        {D3DFMT_A4R4G4B4, {0x84, 0x88}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        IDirect3DTexture9* pTexture = nullptr;
        ASSERT_EQ(D3D_OK, D3DXCreateTexture(&device, 1, 1, 1, 0, c.format, D3DPOOL_MANAGED, &pTexture));
        FillRecord record;
        ASSERT_EQ(D3D_OK, D3DXFillTexture(pTexture, RecordAndReturnCoordinates, &record));
        const MemoryLevel& level = MemoryTextureLevel(pTexture, 0, 0);
        EXPECT_EQ(c.firstTexel, std::vector<BYTE>(level.Row(0), level.Row(0) + c.firstTexel.size()));
        pTexture->Release();
    }
}

TEST_F(D3DXTextureTest, FilterTextureBoxFiltersBelowTheSourceLevel) {
    IDirect3DTexture9* pTexture = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateTexture(&device, 2, 2, 2, 0, D3DFMT_A8, D3DPOOL_MANAGED, &pTexture));
    D3DLOCKED_RECT locked;
    pTexture->LockRect(0, &locked, nullptr, 0);
    static_cast<BYTE*>(locked.pBits)[0] = 10;
    static_cast<BYTE*>(locked.pBits)[1] = 20;
    // The second row starts Pitch bytes on, not width bytes, because rows may be padded.
    static_cast<BYTE*>(locked.pBits)[locked.Pitch] = 30;
    static_cast<BYTE*>(locked.pBits)[locked.Pitch + 1] = 40;
    pTexture->UnlockRect(0);

    // This call has to come before the real filtering: it succeeds but leaves level 1 at its
    // initial 0xcd, which could not be told apart once the level has been written.
    EXPECT_EQ(D3D_OK, D3DXFilterTexture(pTexture, nullptr, 0, D3DX_FILTER_NONE));
    EXPECT_EQ(0xcd, MemoryTextureLevel(pTexture, 0, 1).Row(0)[0]);
    // The default source level is level 0, so level 1 becomes (10 + 20 + 30 + 40) / 4 = 25.
    EXPECT_EQ(D3D_OK, D3DXFilterTexture(pTexture, nullptr, D3DX_DEFAULT, D3DX_DEFAULT));
    EXPECT_EQ(25, MemoryTextureLevel(pTexture, 0, 1).Row(0)[0]);
    // The texture has levels 0 and 1 only. A source level beyond the chain is refused with a
    // misuse code of its own, different from the one for a bad filter.
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXFilterTexture(pTexture, nullptr, 2, D3DX_DEFAULT));
    EXPECT_EQ(LastMisuse(), MisuseCode::D3dxSourceLevel);
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXFilterTexture(pTexture, nullptr, 0, 0x77));
    EXPECT_EQ(LastMisuse(), MisuseCode::D3dxFilter);
    pTexture->Release();
}

// Names that begin with a dot are left out, which drops the directory's own two entries. The order
// is whatever readdir gives, so sort before comparing more than one name. A directory that cannot
// be opened yields an empty list.
std::vector<std::string> DirectoryEntries(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

TEST_F(D3DXTextureTest, SavedCubeWithMipsLoadsBackBitExactly) {
    IDirect3DCubeTexture9* pCube = nullptr;
    ASSERT_EQ(D3D_OK, device.CreateCubeTexture(8, 4, 0, D3DFMT_A16B16G16R16, D3DPOOL_SYSTEMMEM, &pCube, nullptr));
    for (UINT face = 0; face < 6; ++face)
        for (UINT level = 0; level < 4; ++level) {
            D3DLOCKED_RECT locked;
            ASSERT_EQ(D3D_OK, pCube->LockRect((D3DCUBEMAP_FACES)face, level, &locked, nullptr, 0));
            // The edges are 8, 4, 2 and 1, and a row holds four 16-bit channels per texel. The
            // value written depends on face, level, row and channel, so exchanged faces, levels or
            // rows show up. For face 1, level 2, y 1, x 3 it is 10007 + 2018 + 101 + 21 = 12147;
            // the largest, 53083, still fits a WORD.
            const UINT size = 8 >> level;
            for (UINT y = 0; y < size; ++y)
                for (UINT x = 0; x < size * 4; ++x)
                    reinterpret_cast<WORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] =
                        (WORD)(face * 10007 + level * 1009 + y * 101 + x * 7);
            pCube->UnlockRect((D3DCUBEMAP_FACES)face, level);
        }
    const std::string path = dir.File("env.dds");
    ASSERT_EQ(D3D_OK, D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_DDS, pCube, nullptr));
    EXPECT_EQ(std::vector<std::string>{"env.dds"}, DirectoryEntries(dir.Path()));  // no temporary left

    D3DXIMAGE_INFO info;
    ASSERT_EQ(D3D_OK, D3DXGetImageInfoFromFileA(path.c_str(), &info));
    EXPECT_EQ(8u, info.Width);
    EXPECT_EQ(4u, info.MipLevels);
    EXPECT_EQ(D3DFMT_A16B16G16R16, info.Format);
    EXPECT_EQ(D3DRTYPE_CUBETEXTURE, info.ResourceType);
    EXPECT_EQ(D3DXIFF_DDS, info.ImageFileFormat);

    IDirect3DCubeTexture9* pLoaded = nullptr;
    // Size, level count and format are taken from the file and both filters are NONE, so nothing
    // is resampled and the texels can be compared byte for byte.
    ASSERT_EQ(D3D_OK, D3DXCreateCubeTextureFromFileExA(&device, path.c_str(), info.Width, info.MipLevels, 0,
                                                       info.Format, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE,
                                                       0, nullptr, nullptr, &pLoaded));
    ASSERT_EQ(4u, pLoaded->GetLevelCount());
    for (UINT face = 0; face < 6; ++face)
        for (UINT level = 0; level < 4; ++level) {
            const MemoryLevel& a = MemoryTextureLevel(pCube, face, level);
            const MemoryLevel& b = MemoryTextureLevel(pLoaded, face, level);
            // Only width * 8 bytes of each row are compared, four channels of two bytes each; the
            // padding up to the pitch is not part of the picture.
            for (UINT y = 0; y < a.height; ++y)
                ASSERT_EQ(0, std::memcmp(a.Row(y), b.Row(y), a.width * 8)) << face << " " << level << " " << y;
        }
    pLoaded->Release();
    pCube->Release();
}

// A 3 x 2 bottom-left 32-bit TGA: bottom row blue, top row red (second pixel of each half alpha).
std::vector<BYTE> SmallTga() {
    // The header is 18 bytes, zero except for the type (2, uncompressed true colour), the low
    // bytes of width and height, the bits per pixel and the descriptor. Descriptor 8 means eight
    // alpha bits; its top-to-bottom bit is clear, so the first row stored is the bottom one.
    std::vector<BYTE> t(18, 0);
    t[2] = 2;
    t[12] = 3;
    t[14] = 2;
    t[16] = 32;
    t[17] = 8;
    for (int i = 0; i < 3; ++i) t.insert(t.end(), {255, 0, 0, (BYTE)(i == 1 ? 128 : 255)});
    for (int i = 0; i < 3; ++i) t.insert(t.end(), {0, 0, 255, (BYTE)(i == 1 ? 128 : 255)});
    return t;
}

// D3DX_DEFAULT_NONPOW2 and D3DX_FROM_FILE keep the file's 3 x 2, while D3DX_DEFAULT rounds 3 up to
// 4. Zero levels builds the full chain: 4 x 2, 2 x 1, 1 x 1 is three levels, and 8 x 8 has four.
// An unknown format takes the file's.
TEST_F(D3DXTextureTest, TextureFromTgaFollowsTheSizeLevelAndFormatRules) {
    const std::string path = dir.Write("logo.tga", SmallTga());
    const struct {
        const char* what;
        UINT w, h, levels;
        D3DFORMAT format;
        UINT expectW, expectH, expectLevels;
        D3DFORMAT expectFormat;
    } cases[] = {
        {"file size, file levels", D3DX_DEFAULT_NONPOW2, D3DX_FROM_FILE, D3DX_FROM_FILE, D3DFMT_UNKNOWN, 3, 2, 1,
         D3DFMT_A8R8G8B8},
        {"rounded to powers of two, full chain", D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, 4, 2, 3,
         D3DFMT_A8R8G8B8},
        {"fixed size and format (the font's request)", 8, 8, 0, D3DFMT_A4R4G4B4, 8, 8, 4, D3DFMT_A4R4G4B4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IDirect3DTexture9* pTexture = nullptr;
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(D3D_OK,
                  D3DXCreateTextureFromFileExA(&device, path.c_str(), c.w, c.h, c.levels, 0, c.format, D3DPOOL_MANAGED,
                                               D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &pTexture));
        // The info describes the file, not the texture made from it, so the width stays 3 even
        // where the texture is 4 or 8 wide.
        EXPECT_EQ(3u, info.Width);
        EXPECT_EQ(D3DXIFF_TGA, info.ImageFileFormat);
        D3DSURFACE_DESC desc;
        pTexture->GetLevelDesc(0, &desc);
        EXPECT_EQ(c.expectW, desc.Width);
        EXPECT_EQ(c.expectH, desc.Height);
        EXPECT_EQ(c.expectLevels, pTexture->GetLevelCount());
        EXPECT_EQ(c.expectFormat, desc.Format);
        pTexture->Release();
    }
    // At the file's size the texels are the file's, top row first, bytes B, G, R, A.
    IDirect3DTexture9* pTexture = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateTextureFromFileExA(&device, path.c_str(), D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 1,
                                                   0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                   D3DX_FILTER_NONE, 0, nullptr, nullptr, &pTexture));
    const MemoryLevel& level = MemoryTextureLevel(pTexture, 0, 0);
    // The file stores its bottom row first, so its second row must arrive as row 0: red, with
    // alpha 255 and then 128.
    const BYTE top[8] = {0, 0, 255, 255, 0, 0, 255, 128};
    const BYTE bottom[4] = {255, 0, 0, 255};
    EXPECT_EQ(0, std::memcmp(top, level.Row(0), 8));
    EXPECT_EQ(0, std::memcmp(bottom, level.Row(1), 4));
    pTexture->Release();
}

TEST_F(D3DXTextureTest, FileFailuresAreReportedWithNameAndReason) {
    const std::string missing = dir.File("missing.dds");
    // The explicit length keeps the three zero bytes, at which a plain C string would end. The
    // file has the right magic but stops after 8 bytes, well inside the header.
    const std::string truncated = dir.Write("short.dds", std::string("DDS |\0\0\0", 8));
    const std::string flat = dir.Write("flat.tga", SmallTga());
    const std::string unknown = dir.Write("notes.txt", std::string("hello"));
    D3DXIMAGE_INFO info;
    EXPECT_EQ(HRESULT_FILE_NOT_FOUND, D3DXGetImageInfoFromFileA(missing.c_str(), &info));
    EXPECT_TRUE(DebugOutputMentions(missing, "No such file"));
    EXPECT_EQ(D3DXERR_INVALIDDATA, D3DXGetImageInfoFromFileA(truncated.c_str(), &info));
    EXPECT_TRUE(DebugOutputMentions(truncated, "truncated header"));
    EXPECT_EQ(D3DXERR_INVALIDDATA, D3DXGetImageInfoFromFileA(unknown.c_str(), &info));
    EXPECT_TRUE(DebugOutputMentions(unknown, "unrecognised"));
    // The caller gets the same reason directly.
    struct ReasonCase {
        const std::string& path;
        const char* why;
    };
    // ReasonCase holds a reference to the path, so the strings it names must outlive the loop. A
    // missing file reads as cannot open, an unusable one as cannot use.
    for (const ReasonCase& c : {ReasonCase{missing, "cannot open \""}, ReasonCase{truncated, "cannot use \""},
                                ReasonCase{unknown, "cannot use \""}}) {
        std::string reason;
        EXPECT_LT(D3DXGetImageInfoFromFileA(c.path.c_str(), &info, &reason), 0) << c.path;
        // rfind with position 0 matches only at the start, so this is a prefix test; the wording
        // after the path is left open.
        EXPECT_EQ(reason.rfind(c.why + c.path + "\": ", 0), 0u) << reason;
        EXPECT_EQ(DebugOutputTexts().back(), "D3DX: " + reason);
    }

    // The pointer starts as a non-null dummy that is never followed, so the null check below
    // proves that a failed call clears it.
    IDirect3DCubeTexture9* pCube = reinterpret_cast<IDirect3DCubeTexture9*>(1);
    EXPECT_EQ(D3DXERR_INVALIDDATA, D3DXCreateCubeTextureFromFileExA(&device, flat.c_str(), D3DX_DEFAULT, 1, 0,
                                                                    D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                                    D3DX_DEFAULT, 0, nullptr, nullptr, &pCube));
    EXPECT_EQ(nullptr, pCube);
    EXPECT_TRUE(DebugOutputMentions(flat, "not a cube map"));

    IDirect3DTexture9* pTexture = nullptr;
    EXPECT_EQ(HRESULT_FILE_NOT_FOUND, D3DXCreateTextureFromFileA(&device, missing.c_str(), &pTexture));
    EXPECT_EQ(nullptr, pTexture);
}

TEST_F(D3DXTextureTest, SavesTexturesAndSurfacesAsPictures) {
    IDirect3DTexture9* pTexture = nullptr;
    const std::string tga = dir.Write("in.tga", SmallTga());
    ASSERT_EQ(D3D_OK, D3DXCreateTextureFromFileExA(&device, tga.c_str(), D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 1,
                                                   0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                   D3DX_FILTER_NONE, 0, nullptr, nullptr, &pTexture));
    IDirect3DSurface9* pSurface = nullptr;
    ASSERT_EQ(D3D_OK, pTexture->GetSurfaceLevel(0, &pSurface));
    const std::string bmp = dir.File("shot.bmp"), png = dir.File("shot.png");
    ASSERT_EQ(D3D_OK, D3DXSaveSurfaceToFileA(bmp.c_str(), D3DXIFF_BMP, pSurface, nullptr, nullptr));
    // The right and bottom edges are exclusive, so this takes columns 1 and 2 of both rows and
    // gives the 2 x 2 picture whose width is checked below.
    const RECT right = {1, 0, 3, 2};
    ASSERT_EQ(D3D_OK, D3DXSaveSurfaceToFileA(png.c_str(), D3DXIFF_PNG, pSurface, nullptr, &right));
    // The right edge 4 lies beyond the width of 3. The call names the PNG saved just before, and
    // the later reads show that this file still holds its two columns.
    const RECT outside = {2, 0, 4, 2};
    std::string reason;
    EXPECT_EQ(D3DERR_INVALIDCALL,
              D3DXSaveSurfaceToFileA(png.c_str(), D3DXIFF_PNG, pSurface, nullptr, &outside, &reason));
    EXPECT_EQ(LastMisuse(), MisuseCode::D3dxRectOutside);
    EXPECT_EQ(reason, "cannot save \"" + png + "\": the picture cannot be read from the source");
    const std::string jpg = dir.File("x.jpg");
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXSaveTextureToFileA(jpg.c_str(), D3DXIFF_JPG, pTexture, nullptr, &reason));
    EXPECT_EQ(reason, "cannot save \"" + jpg + "\": this file type cannot be written");
    EXPECT_EQ(DebugOutputTexts().back(), "D3DX: " + reason);

    D3DXIMAGE_INFO info;
    ASSERT_EQ(D3D_OK, D3DXGetImageInfoFromFileA(bmp.c_str(), &info));
    EXPECT_EQ(D3DXIFF_BMP, info.ImageFileFormat);
    EXPECT_EQ(3u, info.Width);
    // The picture has alpha, but the BMP reads back as a format without it, while the PNG keeps
    // it.
    EXPECT_EQ(D3DFMT_X8R8G8B8, info.Format);
    ASSERT_EQ(D3D_OK, D3DXGetImageInfoFromFileA(png.c_str(), &info));
    EXPECT_EQ(D3DXIFF_PNG, info.ImageFileFormat);
    EXPECT_EQ(2u, info.Width);
    EXPECT_EQ(D3DFMT_A8R8G8B8, info.Format);
    // GetSurfaceLevel hands out a reference of its own, so the surface needs its own Release
    // besides the texture's.
    pSurface->Release();
    pTexture->Release();
}

}  // namespace
