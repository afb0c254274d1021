// The D3DX texture functions on the headless GL device: .dds save and load round trips, a filled
// A8 texture as the device samples it, a TGA file made into textures, and a screenshot of the
// back buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/d3dx/d3dx9_tex.h"
#include "platform/d3dx/dds_file.h"
#include "platform/d3dx/image_file.h"
#include "platform/d3dx/pixel_format.h"
#include "platform/d3dx/texture_transfer.h"
#include "tests/support/headless_device.h"
#include "tests/support/scratch_dir.h"

namespace {

// Runs the D3DX load, save, fill and screenshot calls on a headless device and compares the
// resulting texels with known values. The round trip goes from a patterned TextureImage into a
// texture, out to a .dds file, back into a new texture and from there to bytes again. Those bytes
// come either from ReadTextureImage, which returns the stored surfaces, or from DrawIntoTarget,
// which uses this shader to show what the device samples. The last two tests use no fixture: each
// creates and releases a device with a named profile that lacks some capability.
constexpr const char* kCopyPixelShader = R"(
uniform sampler2D s0;
void main() { oC0 = texture(s0, t0.xy); }
)";

// The member order is the vertex layout that D3DFVF_XYZRHW | D3DFVF_TEX1 describes: position
// already in pixels, rhw, then one pair of texture coordinates. The struct size is passed as the
// stride, so adding or moving a member breaks the draw.
struct RhwVertex {
    float x, y, z, rhw, u, v;
};

class D3DXTextureGpuTest : public HeadlessDeviceTest {
protected:
    // Draws texture level 0 texel-exactly (point sampling) into a new render-target texture of
    // the given format and reads it back.
    std::vector<std::uint8_t> DrawIntoTarget(IDirect3DTexture9* pTexture, UINT w, UINT h, D3DFORMAT format) {
        IDirect3DTexture9* pTarget = nullptr;
        IDirect3DSurface9 *pSurface = nullptr, *pOld = nullptr, *pOldDepth = nullptr;
        IDirect3DPixelShader9* pShader = nullptr;
        std::vector<std::uint8_t> bytes;
        // The function returns a value, and the ASSERT macros only work in void functions. After a
        // failure here the drawing is skipped and the empty result fails the caller's comparison.
        EXPECT_EQ(D3D_OK,
                  m_pDevice->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &pTarget, nullptr));
        EXPECT_EQ(D3D_OK, m_pDevice->CreatePixelShader(kCopyPixelShader, &pShader));
        if (pTarget && pShader) {
            pTarget->GetSurfaceLevel(0, &pSurface);
            // The getters for the old target and depth surface add a reference; it is given up in
            // the releases at the end.
            m_pDevice->GetRenderTarget(0, &pOld);
            m_pDevice->SetRenderTarget(0, pSurface);
            // The automatic depth surface may be smaller than the target; none is needed.
            m_pDevice->GetDepthStencilSurface(&pOldDepth);
            m_pDevice->SetDepthStencilSurface(nullptr);
            const D3DVIEWPORT9 viewport = {0, 0, w, h, 0.0f, 1.0f};
            m_pDevice->SetViewport(&viewport);
            m_pDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
            m_pDevice->SetTexture(0, pTexture);
            m_pDevice->SetPixelShader(pShader);
            // Point filtering takes one texel unchanged, so the drawn bytes can be compared
            // exactly.
            for (D3DSAMPLERSTATETYPE s : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER})
                m_pDevice->SetSamplerState(0, s, D3DTEXF_POINT);
            const float fw = (float)w, fh = (float)h;
            // Direct3D 9 has pixel centres at whole coordinates, so the quad is moved by half a
            // pixel to make them meet texel centres. With w = 16 the quad spans -0.5 to 15.5, and
            // pixel 0 gets u = 0.5 / 16, the centre of texel 0. Without the shift the samples
            // would fall on texel borders.
            const RhwVertex quad[4] = {{-0.5f, fh - 0.5f, 0.5f, 1, 0, 1},
                                       {-0.5f, -0.5f, 0.5f, 1, 0, 0},
                                       {fw - 0.5f, fh - 0.5f, 0.5f, 1, 1, 1},
                                       {fw - 0.5f, -0.5f, 0.5f, 1, 1, 0}};
            m_pDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
            m_pDevice->BeginScene();
            // Four corners as a strip, bottom left, top left, bottom right, top right: two
            // triangles that cover the target.
            EXPECT_EQ(D3D_OK, m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(RhwVertex)));
            m_pDevice->EndScene();
            bytes = ReadSurfaceBytes(m_pDevice, pSurface);
            // The former target and depth surface return, and the texture and shader are unbound
            // before the references taken here are released.
            m_pDevice->SetRenderTarget(0, pOld);
            m_pDevice->SetDepthStencilSurface(pOldDepth);
            m_pDevice->SetTexture(0, nullptr);
            m_pDevice->SetPixelShader(nullptr);
        }
        SafeRelease(pOld);
        SafeRelease(pOldDepth);
        SafeRelease(pSurface);
        SafeRelease(pShader);
        SafeRelease(pTarget);
        return bytes;
    }
    ScratchDir m_dir;
};

// Texel bytes that differ for every face, level, row and byte; for float formats real numbers.
void FillPattern(const TextureImage& shape, TextureImage* pImage) {
    *pImage = shape;
    for (UINT face = 0; face < pImage->FaceCount(); ++face)
        for (UINT level = 0; level < pImage->levels; ++level) {
            std::vector<BYTE>& s = pImage->Surface(face, level);
            if (pImage->format == D3DFMT_A32B32G32R32F) {
                // One float per four bytes. The first value of face 0, level 1 is 100 - 50 = 50.
                // Arbitrary bytes could form NaNs, which need not survive a trip through the
                // device bit for bit.
                for (size_t i = 0; i < s.size() / 4; ++i) {
                    const float v = (float)(face * 1000 + level * 100) + (float)i * 0.37f - 50.0f;
                    // Copied bytewise because the surface is an array of bytes, not of floats.
                    std::memcpy(s.data() + i * 4, &v, 4);
                }
            } else {
                // The sum wraps at 256. Face 1, level 2, byte 10 gives 41 + 26 + 70 + 2 = 139. The
                // i / 5 term keeps the pattern from simply repeating every 256 bytes.
                for (size_t i = 0; i < s.size(); ++i) s[i] = (BYTE)(face * 41 + level * 13 + i * 7 + i / 5);
            }
        }
}

TEST_F(D3DXTextureGpuTest, DdsSaveThenLoadIsBitExact) {
    // Five levels are the full chain in each case: 16, 8, 4, 2, 1 for the cubes, and 16 x 8 down
    // to 1 x 1 for the flat texture, whose height reaches 1 a level before its width.
    const struct {
        const char* what;
        bool cube;
        D3DFORMAT format;
        UINT width, height, levels;
    } cases[] = {
        {"8-bit cube with mips", true, D3DFMT_A8R8G8B8, 16, 16, 5},
        {"16-bit cube with mips", true, D3DFMT_A16B16G16R16, 16, 16, 5},
        {"float 2D with mips", false, D3DFMT_A32B32G32R32F, 16, 8, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The create functions need a pointer of the exact interface type, so each branch uses its
        // own and hands it on as the common base.
        IDirect3DBaseTexture9* pSource = nullptr;
        if (c.cube) {
            IDirect3DCubeTexture9* p = nullptr;
            ASSERT_EQ(D3D_OK,
                      m_pDevice->CreateCubeTexture(c.width, c.levels, 0, c.format, D3DPOOL_SYSTEMMEM, &p, nullptr));
            pSource = p;
        } else {
            IDirect3DTexture9* p = nullptr;
            ASSERT_EQ(D3D_OK, m_pDevice->CreateTexture(c.width, c.height, c.levels, 0, c.format, D3DPOOL_SYSTEMMEM, &p,
                                                       nullptr));
            pSource = p;
        }
        // The first image only fixes format, size and levels; the second receives the pattern and
        // is the reference for every comparison below.
        TextureImage shape, written;
        ASSERT_TRUE(shape.Allocate(c.format, c.cube, c.width, c.height, c.levels));
        FillPattern(shape, &written);
        ASSERT_EQ(D3D_OK, WriteTextureImage(written, pSource));
        // Kind and format number make the name, so each case has its own file in the shared
        // scratch directory.
        const std::string path = m_dir.File(std::string(c.cube ? "cube" : "flat") + std::to_string(c.format) + ".dds");
        ASSERT_EQ(D3D_OK, D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_DDS, pSource, nullptr));
        pSource->Release();

        // The size, levels and format read here go straight into the load call. With
        // D3DX_FILTER_NONE nothing then needs scaling or conversion, which an exact comparison
        // depends on.
        D3DXIMAGE_INFO info;
        ASSERT_EQ(D3D_OK, D3DXGetImageInfoFromFileA(path.c_str(), &info));
        EXPECT_EQ(c.levels, info.MipLevels);
        EXPECT_EQ(c.format, info.Format);
        IDirect3DBaseTexture9* pLoaded = nullptr;
        if (c.cube) {
            IDirect3DCubeTexture9* p = nullptr;
            ASSERT_EQ(D3D_OK, D3DXCreateCubeTextureFromFileExA(m_pDevice, path.c_str(), info.Width, info.MipLevels, 0,
                                                               info.Format, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                               D3DX_FILTER_NONE, 0, nullptr, nullptr, &p));
            pLoaded = p;
        } else {
            IDirect3DTexture9* p = nullptr;
            ASSERT_EQ(D3D_OK,
                      D3DXCreateTextureFromFileExA(m_pDevice, path.c_str(), info.Width, info.Height, info.MipLevels, 0,
                                                   info.Format, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0,
                                                   nullptr, nullptr, &p));
            pLoaded = p;
            // The device samples what was written: level 0 drawn into a float target.
            const std::vector<std::uint8_t> drawn = DrawIntoTarget(p, c.width, c.height, c.format);
            // The target has the texture's own float format, so drawing does not round the values.
            EXPECT_EQ(written.Surface(0, 0), drawn);
        }
        TextureImage read;
        ASSERT_EQ(D3D_OK, ReadTextureImage(pLoaded, &read));
        // Compares every face and level, where the drawing above covers only level 0 of the flat
        // case.
        EXPECT_EQ(written.surfaces, read.surfaces);
        pLoaded->Release();
    }
}

// Clears a half-float render target, saves it and decodes the last texel of the file. A render
// target in the default pool cannot be locked, so the save has to copy it to readable memory
// first.
TEST_F(D3DXTextureGpuTest, RenderTargetTextureIsSavedThroughReadBack) {
    IDirect3DTexture9* pTarget = nullptr;
    ASSERT_EQ(D3D_OK, m_pDevice->CreateTexture(8, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A16B16G16R16F, D3DPOOL_DEFAULT,
                                               &pTarget, nullptr));
    IDirect3DSurface9 *pSurface = nullptr, *pOld = nullptr, *pOldDepth = nullptr;
    pTarget->GetSurfaceLevel(0, &pSurface);
    // The device's own target and depth surface are kept for the restore after the clear.
    m_pDevice->GetRenderTarget(0, &pOld);
    m_pDevice->GetDepthStencilSurface(&pOldDepth);
    m_pDevice->SetRenderTarget(0, pSurface);
    m_pDevice->SetDepthStencilSurface(nullptr);
    // Blue is 51, and 51 / 255 = 0.2, a value that shows whether the conversion to float scales
    // properly.
    ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 255, 0, 51), 1.0f, 0));
    // The texture is no longer the bound target by the time it is saved.
    m_pDevice->SetRenderTarget(0, pOld);
    m_pDevice->SetDepthStencilSurface(pOldDepth);
    SafeRelease(pOld);
    SafeRelease(pOldDepth);
    SafeRelease(pSurface);

    const std::string path = m_dir.File("target.dds");
    ASSERT_EQ(D3D_OK, D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_DDS, pTarget, nullptr));
    pTarget->Release();
    const std::vector<unsigned char> bytes = ReadFileBytes(path);
    TextureImage image;
    std::string reason;
    ASSERT_TRUE(ParseDds(bytes.data(), bytes.size(), &image, &reason)) << reason;
    ASSERT_EQ(D3DFMT_A16B16G16R16F, image.format);
    D3DXVECTOR4 last;
    // The last of 8 * 4 texels, each four half floats or 8 bytes, starts at 31 * 8 = 248. Reading
    // the last one also shows that the rows before it are packed without gaps.
    DecodeTexels(image.format, image.Surface(0, 0).data() + (8 * 4 - 1) * 8, 1, &last);
    EXPECT_FLOAT_EQ(1.0f, last.x);
    EXPECT_FLOAT_EQ(0.0f, last.y);
    // A half float cannot hold 0.2 exactly, hence the tolerance; 0 and 1 are exact.
    EXPECT_NEAR(0.2f, last.z, 1e-3f);
    EXPECT_FLOAT_EQ(1.0f, last.w);
}

// Fill callback that D3DXFillTexture runs for each texel: white, with the horizontal texel centre
// as alpha. The texel size and the user pointer are not needed.
void AlphaFromU(D3DXVECTOR4* pOut, const D3DXVECTOR2* pTexCoord, const D3DXVECTOR2*, void*) {
    *pOut = D3DXVECTOR4(1.0f, 1.0f, 1.0f, pTexCoord->x);
}

// Fills all levels of an alpha-only texture, then checks level 0 as sampled by the device and
// level 2 as stored.
TEST_F(D3DXTextureGpuTest, FilledA8TextureSamplesAsBlackWithTheFilledAlpha) {
    IDirect3DTexture9* pTexture = nullptr;
    // Three levels of 16 x 4 are 16 x 4, 8 x 2 and 4 x 1.
    ASSERT_EQ(D3D_OK, D3DXCreateTexture(m_pDevice, 16, 4, 3, 0, D3DFMT_A8, D3DPOOL_MANAGED, &pTexture));
    ASSERT_EQ(3u, pTexture->GetLevelCount());
    ASSERT_EQ(D3D_OK, D3DXFillTexture(pTexture, AlphaFromU, nullptr));
    const std::vector<std::uint8_t> drawn = DrawIntoTarget(pTexture, 16, 4, D3DFMT_A8R8G8B8);
    ASSERT_EQ(16u * 4 * 4, drawn.size());
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 16; ++x) {
            const std::uint8_t* p = drawn.data() + (y * 16 + x) * 4;
            // The callback wrote white, but A8 stores no colour, and Direct3D 9 samples the
            // missing channels as 0.
            EXPECT_EQ(0, p[0] | p[1] | p[2]) << x;
            // Alpha is the fourth byte of an A8R8G8B8 pixel. For x = 0 it is 0.5 / 16 * 255 =
            // 7.97, rounded to 8.
            EXPECT_EQ((int)std::lround((x + 0.5f) / 16 * 255), p[3]) << x;
        }
    // The smaller levels were filled with their own texel centres.
    D3DLOCKED_RECT locked;
    ASSERT_EQ(D3D_OK, pTexture->LockRect(2, &locked, nullptr, D3DLOCK_READONLY));
    // Level 2 is 4 texels wide with centres at 0.125, 0.375, 0.625 and 0.875. Times 255 that is
    // 31.9, 95.6, 159.4 and 223.1, rounded. Values averaged down from level 0 are not what is
    // being asked for.
    const BYTE level2[4] = {32, 96, 159, 223};
    EXPECT_EQ(0, std::memcmp(level2, locked.pBits, 4));
    pTexture->UnlockRect(2);
    pTexture->Release();
}

// Loads one TGA file twice, once unchanged and once scaled and converted. The test is skipped when
// the sample file is not there.
TEST_F(D3DXTextureGpuTest, TgaFileBecomesTexturesAsTheProgramAsksForThem) {
    const std::string path = std::string(GF_TESTDATA_DIR) + "/tga/pillow-200x32_rgba_bl_raw.tga";
    std::ifstream in(path, std::ios::binary);
    if (!in) GTEST_SKIP() << "no test data";
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The picture decoded directly from the bytes is the reference for the texture made from the
    // same file.
    TextureImage expected;
    std::string reason;
    ASSERT_TRUE(DecodePicture(bytes.data(), bytes.size(), D3DXIFF_TGA, &expected, &reason)) << reason;

    // The logo: the file's own size, levels and format.
    D3DXIMAGE_INFO info;
    ASSERT_EQ(D3D_OK, D3DXGetImageInfoFromFileA(path.c_str(), &info));
    IDirect3DTexture9* pLogo = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateTextureFromFileExA(m_pDevice, path.c_str(), info.Width, info.Height, info.MipLevels, 0,
                                                   info.Format, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0,
                                                   nullptr, nullptr, &pLogo));
    TextureImage read;
    ASSERT_EQ(D3D_OK, ReadTextureImage(pLogo, &read));
    EXPECT_EQ(expected.surfaces, read.surfaces);
    // Stored surfaces and sampled pixels are checked separately, since a texture could read back
    // correctly and still be sampled wrongly.
    EXPECT_EQ(expected.Surface(0, 0), DrawIntoTarget(pLogo, 200, 32, D3DFMT_A8R8G8B8));
    pLogo->Release();

    // The prepared font: scaled to 512 x 512 A4R4G4B4 with a full chain.
    IDirect3DTexture9* pFont = nullptr;
    // A level count of 0 asks for the whole chain. 512 is 2 to the 9th, so halving down to 1 gives
    // the 10 levels expected below.
    ASSERT_EQ(D3D_OK,
              D3DXCreateTextureFromFileExA(m_pDevice, path.c_str(), 512, 512, 0, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED,
                                           D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &pFont));
    D3DSURFACE_DESC desc;
    pFont->GetLevelDesc(0, &desc);
    EXPECT_EQ(512u, desc.Width);
    EXPECT_EQ(512u, desc.Height);
    EXPECT_EQ(D3DFMT_A4R4G4B4, desc.Format);
    EXPECT_EQ(10u, pFont->GetLevelCount());
    pFont->Release();
}

// Paints the frame in one colour with a band of another along the top, saves it as a bitmap and
// looks at the first and last rows.
TEST_F(D3DXTextureGpuTest, BackBufferScreenshotIsA24BitBmpOfTheFrame) {
    ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(200, 100, 50), 1.0f, 0));
    // The full width and the first 8 rows. It is cleared second, so it overwrites the first colour
    // only there.
    const RECT band = {0, 0, (LONG)kWidth, 8};
    ASSERT_EQ(D3D_OK, m_pDevice->Clear(1, reinterpret_cast<const RECT*>(&band), D3DCLEAR_TARGET,
                                       D3DCOLOR_XRGB(10, 20, 30), 1.0f, 0));
    IDirect3DSurface9* pBackBuffer = nullptr;
    ASSERT_EQ(D3D_OK, m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBackBuffer));
    const std::string path = m_dir.File("shot_000.bmp");
    ASSERT_EQ(D3D_OK, D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_BMP, pBackBuffer, nullptr, nullptr));
    pBackBuffer->Release();

    const std::vector<unsigned char> bmp = ReadFileBytes(path);
    TextureImage shot;
    std::string reason;
    ASSERT_TRUE(DecodePicture(bmp.data(), bmp.size(), D3DXIFF_BMP, &shot, &reason)) << reason;
    ASSERT_EQ(kWidth, shot.width);
    ASSERT_EQ(kHeight, shot.height);
    std::uint32_t top, bottom;
    std::memcpy(&top, shot.Surface(0, 0).data(), 4);
    // The first pixel of the last row, at four bytes a pixel. Bitmaps usually store the bottom row
    // first, so a mistake in row order would swap the two colours.
    std::memcpy(&bottom, shot.Surface(0, 0).data() + (kHeight - 1) * kWidth * 4, 4);
    EXPECT_EQ(D3DCOLOR_XRGB(10, 20, 30), top);  // the band cleared at the top stays at the top
    // D3DCOLOR_XRGB sets alpha to 255, so the decoded picture must be opaque as well, although
    // 24-bit pixels carry no alpha.
    EXPECT_EQ(D3DCOLOR_XRGB(200, 100, 50), bottom);
}

}  // namespace

namespace {

// Device profiles that refuse what a file asks for: the functions adapt the request.
TEST(D3DXTextureProfileTest, PowerOfTwoDeviceGetsTheFileInTheCornerOfARoundedTexture) {
    const std::string path = std::string(GF_TESTDATA_DIR) + "/tga/pillow-200x32_rgba_bl_raw.tga";
    std::ifstream probe(path);
    if (!probe) GTEST_SKIP() << "no test data";
    // This device belongs to the test, which releases it last, after the texture made on it.
    IDirect3DDevice9* pDevice = CreateTestDevice("pow2-only");
    ASSERT_NE(nullptr, pDevice);
    IDirect3DTexture9* pTexture = nullptr;
    // The size arguments ask for the file's own 200 x 32 without rounding, which this device
    // cannot provide. D3DX_FILTER_NONE for the picture means it is placed as it is, not stretched
    // to the new size.
    ASSERT_EQ(D3D_OK, D3DXCreateTextureFromFileExA(pDevice, path.c_str(), D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2,
                                                   D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                   D3DX_DEFAULT, 0, nullptr, nullptr, &pTexture));
    D3DSURFACE_DESC desc;
    pTexture->GetLevelDesc(0, &desc);
    // 200 goes up to the next power of two, 256; 32 already is one.
    EXPECT_EQ(256u, desc.Width);
    EXPECT_EQ(32u, desc.Height);
    // 256 is 2 to the 8th, so the full chain has 9 levels, counted from the rounded width and not
    // from the file's.
    EXPECT_EQ(9u, pTexture->GetLevelCount());
    D3DLOCKED_RECT locked;
    ASSERT_EQ(D3D_OK, pTexture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY));
    std::uint32_t inside, outside;
    // Column 199 is the last of the picture in row 0 and column 200 the first beyond it, at four
    // bytes a texel.
    std::memcpy(&inside, static_cast<const BYTE*>(locked.pBits) + 199 * 4, 4);
    std::memcpy(&outside, static_cast<const BYTE*>(locked.pBits) + 200 * 4, 4);
    pTexture->UnlockRect(0);
    EXPECT_NE(0u, inside);
    EXPECT_EQ(0u, outside);  // beyond the picture: transparent black
    pTexture->Release();
    pDevice->Release();
}

// Stores a 16-bit cube in a .dds file and loads it, asking for the file's format, on a device
// profile without such cubes. The loader has to pick a format the device has and convert the
// values.
TEST(D3DXTextureProfileTest, SixteenBitCubeFileOnADeviceWithoutThemBecomesFloat) {
    ScratchDir dir;
    TextureImage cube;
    ASSERT_TRUE(cube.Allocate(D3DFMT_A16B16G16R16, true, 4, 4, 1));
    // Chosen to convert into values that are easy to check: 65535 becomes 1, 0 stays 0, 13107 /
    // 65535 is 0.2, and 32768 / 65535 is just above one half.
    const WORD texel[4] = {65535, 32768, 0, 13107};
    for (auto& s : cube.surfaces)
        for (size_t i = 0; i < s.size(); i += 8) std::memcpy(s.data() + i, texel, 8);
    std::vector<BYTE> bytes;
    std::string reason;
    ASSERT_TRUE(EncodeDds(cube, &bytes, &reason)) << reason;
    const std::string path = dir.Write("cache.dds", bytes);

    IDirect3DDevice9* pDevice = CreateTestDevice("float-no-rgba16-cube");
    ASSERT_NE(nullptr, pDevice);
    IDirect3DCubeTexture9* pCube = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateCubeTextureFromFileExA(pDevice, path.c_str(), D3DX_DEFAULT, D3DX_FROM_FILE, 0,
                                                       D3DFMT_FROM_FILE, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                       D3DX_FILTER_NONE, 0, nullptr, nullptr, &pCube));
    D3DSURFACE_DESC desc;
    pCube->GetLevelDesc(0, &desc);
    EXPECT_EQ(D3DFMT_A32B32G32R32F, desc.Format);
    D3DLOCKED_RECT locked;
    // Negative z is the last of the six faces, so the conversion has to have run through to the
    // end of the file's data.
    ASSERT_EQ(D3D_OK, pCube->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0, &locked, nullptr, D3DLOCK_READONLY));
    float rgba[4];
    std::memcpy(rgba, locked.pBits, sizeof rgba);
    pCube->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0);
    EXPECT_FLOAT_EQ(1.0f, rgba[0]);
    // About 0.5000076, which a half float cannot hold; the comparison passes only if the full
    // 32-bit precision was kept.
    EXPECT_FLOAT_EQ(32768.0f / 65535.0f, rgba[1]);
    EXPECT_FLOAT_EQ(0.0f, rgba[2]);
    EXPECT_FLOAT_EQ(0.2f, rgba[3]);
    pCube->Release();
    pDevice->Release();
}

}  // namespace
