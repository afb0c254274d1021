// Pictures of the glare types on a synthetic night scene of bright points, written as PNG into
// the build tree (glare_pictures/) for looking at; each glare type must add light around the
// points that "Disable" does not.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <string>

#include "glare/glare_tables.h"
#include "platform/d3dx/d3dx9_tex.h"
#include "tests/gpu/glarer/glare_fixture.h"
#include "tests/support/headless_device.h"

namespace {

constexpr UINT kW = 640, kH = 480;

// A dark gradient with lamps: small discs of a few texels, thousands of times brighter.
Image NightScene() {
    Image image(kW, kH);
    for (UINT y = 0; y < kH; ++y)
        for (UINT x = 0; x < kW; ++x) image.At(x, y) = D3DXVECTOR4(0.01f, 0.015f, 0.03f + 0.03f * y / kH, 1);
    const struct {
        float x, y, radius, r, g, b;
    } lamps[] = {{420, 150, 3.0f, 900, 800, 600},
                 {180, 330, 2.0f, 300, 500, 900},
                 {520, 380, 1.5f, 1500, 400, 200},
                 {250, 120, 5.0f, 60, 60, 60}};
    for (const auto& l : lamps)
        for (int dy = -8; dy <= 8; ++dy)
            for (int dx = -8; dx <= 8; ++dx)
                if (std::hypot(dx, dy) <= l.radius)
                    image.At(UINT(l.x + dx), UINT(l.y + dy)) = D3DXVECTOR4(l.r, l.g, l.b, 1);
    return image;
}

class GlarePictures : public GlareTest {};

TEST_F(GlarePictures, GlareTypesAddLightAroundThePoints) {
    ASSERT_TRUE(Start("full-float", kW, kH));
    ASSERT_EQ(BuildGlareTypes(), S_OK);
    const std::string dir = GF_BINARY_DIR "/glare_pictures";
    mkdir(dir.c_str(), 0755);
    SetScene(NightScene());
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), S_OK);
    auto picture = [&](int type) {
        GLAREOUTPUT output;
        for (int frame = 0; frame < 4; ++frame)  // lets the afterimage build up
            EXPECT_EQ(m_pGlare->Render(m_pScene.get(), 1.0f, type, nullptr, 0.025f, 0.785f, 0.2f, &output), S_OK);
        EXPECT_EQ(m_pGlare->RestoreGlare(backBuffer, kW, kH, m_pScene.get(), output, 1.0f, false), S_OK);
        const std::string name = dir + "/glare_" + std::to_string(type) + ".png";
        EXPECT_EQ(D3DXSaveSurfaceToFileA(name.c_str(), D3DXIFF_PNG, backBuffer, nullptr, nullptr), S_OK);
        // Light in a ring around the brightest lamp, away from the lamp itself.
        const std::vector<D3DCOLOR> c = ReadRenderTargetColors(m_pDevice);
        double sum = 0;
        for (int a = 0; a < 360; a += 5) {
            const UINT x = UINT(420 + 30 * std::cos(a * 0.01745f)), y = UINT(150 + 30 * std::sin(a * 0.01745f));
            const D3DCOLOR p = c[y * kW + x];
            sum += ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255);
        }
        return sum;
    };
    const double none = picture(0);
    for (int type : {1, 2, 3, 4, 6, 7, 9, 11, 12}) EXPECT_GT(picture(type), none * 1.5) << type;
    backBuffer->Release();
}

}  // namespace
