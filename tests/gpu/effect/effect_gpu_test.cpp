// The effect runtime on the headless device: parameters, matrices and textures reach the
// programs, variants compile with their own defines, and every effect file in the tree
// compiles and links in every technique.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/d3dx/d3dx9_effect.h"
#include "platform/gl/gl_device_factory.h"
#include "platform/os/debug_output.h"

namespace {

// Edge of the target in pixels, small enough for a test to check each one.
constexpr UINT kSize = 4;

// The layout must match D3DFVF_XYZ | D3DFVF_TEX1: three floats of position, then two of texture
// coordinates, 20 bytes in all.
struct Vertex {
    float x, y, z;
    float u, v;
};

// A quad well beyond the clip space, so that no pixel centre lies on its edges.
const Vertex kQuad[4] = {{-3, -3, 0.5f, 0, 1}, {-3, 3, 0.5f, 0, 0}, {3, -3, 0.5f, 1, 1}, {3, 3, 0.5f, 1, 0}};

// Same order and size as a D3DFMT_A32B32G32R32F texel, red first in memory, so locked rows can be
// read and written through this type.
struct Rgba {
    float r, g, b, a;
};

// Gives each test its own device with a float target of 4 x 4 pixels, so values below 0 or above 1
// come back unclamped. A test puts its effect in m_pEffect, through LoadSample or directly, and
// then Draw renders a technique and returns the pixels.
class EffectOnDevice : public ::testing::Test {
protected:
    void SetUp() override {
        D3DPRESENT_PARAMETERS pp = {};
        pp.BackBufferWidth = kSize;
        pp.BackBufferHeight = kSize;
        pp.BackBufferFormat = D3DFMT_A8R8G8B8;
        pp.BackBufferCount = 1;
        pp.Windowed = TRUE;
        ASSERT_EQ(CreateHeadlessDevice(nullptr, &pp, &m_pDevice), D3D_OK);
        ASSERT_EQ(m_pDevice->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A32B32G32R32F,
                                           D3DPOOL_DEFAULT, &m_pTarget, nullptr),
                  D3D_OK);
        ASSERT_EQ(m_pTarget->GetSurfaceLevel(0, &m_pTargetSurface), D3D_OK);
        // GetRenderTargetData needs a system-memory surface of the same size and format as the
        // target, which itself cannot be locked.
        ASSERT_EQ(m_pDevice->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A32B32G32R32F, D3DPOOL_SYSTEMMEM,
                                                         &m_pReadback, nullptr),
                  D3D_OK);
        ASSERT_EQ(m_pDevice->SetRenderTarget(0, m_pTargetSurface), D3D_OK);
        D3DVIEWPORT9 viewport = {0, 0, kSize, kSize, 0.0f, 1.0f};
        ASSERT_EQ(m_pDevice->SetViewport(&viewport), D3D_OK);
    }

    void TearDown() override {
        // The effect, the surfaces and the texture were made from the device, so they are released
        // before it.
        SafeRelease(m_pEffect);
        SafeRelease(m_pReadback);
        SafeRelease(m_pTargetSurface);
        SafeRelease(m_pTarget);
        SafeRelease(m_pDevice);
    }

    void LoadSample() {
        ID3DXBuffer* pErrors = nullptr;
        HRESULT hr = D3DXCreateEffectFromFileA(m_pDevice, GF_SOURCE_DIR "/tests/data/effect/sample.fx", nullptr,
                                               nullptr, 0, nullptr, &m_pEffect, &pErrors);
        // The text is copied out before the buffer that holds it is released. A null buffer means
        // that there were no messages.
        std::string errors = pErrors ? (const char*)pErrors->GetBufferPointer() : "";
        SafeRelease(pErrors);
        ASSERT_EQ(hr, D3D_OK) << errors;
    }

    // Clears the target to zero, draws the quad with the technique's passes, reads the target.
    std::vector<Rgba> Draw(const char* technique) {
        // Pixels that the quad misses stay at zero in all four channels, which the matrix test
        // relies on.
        EXPECT_EQ(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
        EXPECT_EQ(m_pEffect->SetTechnique(technique), D3D_OK) << technique;
        DrawCurrentTechnique(m_pEffect);
        return ReadTarget();
    }

    void DrawCurrentTechnique(ID3DXEffect* pEffect) {
        EXPECT_EQ(m_pDevice->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1), D3D_OK);
        UINT passes = 0;
        EXPECT_EQ(pEffect->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
        // Begin reports the number of passes, and each one draws the whole quad. Pass must precede
        // its draw because it sets the programs and states, and it is also where a program that
        // does not compile returns a failure.
        for (UINT i = 0; i < passes; ++i) {
            EXPECT_EQ(pEffect->Pass(i), D3D_OK) << pEffect->GetCurrentTechnique() << " pass " << i;
            EXPECT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, kQuad, sizeof(Vertex)), D3D_OK);
        }
        EXPECT_EQ(pEffect->End(), D3D_OK);
    }

    std::vector<Rgba> ReadTarget() {
        // Starts as zeros, which is what the caller gets if the lock fails.
        std::vector<Rgba> pixels(kSize * kSize);
        EXPECT_EQ(m_pDevice->GetRenderTargetData(m_pTargetSurface, m_pReadback), D3D_OK);
        D3DLOCKED_RECT locked = {};
        if (m_pReadback->LockRect(&locked, nullptr, D3DLOCK_READONLY) != D3D_OK) {
            ADD_FAILURE() << "LockRect";
            return pixels;
        }
        for (UINT y = 0; y < kSize; ++y) {
            // Rows are found through Pitch, in bytes, since the surface may pad them beyond 4 x 16
            // = 64 bytes.
            const Rgba* row = (const Rgba*)((const char*)locked.pBits + y * locked.Pitch);
            std::copy(row, row + kSize, pixels.begin() + y * kSize);
        }
        m_pReadback->UnlockRect();
        return pixels;
    }

    // A texture of one texel, so it yields the value at whatever coordinate it is sampled. The
    // caller owns the reference and releases it.
    IDirect3DTexture9* MakeTexture(Rgba value) {
        IDirect3DTexture9* pTexture = nullptr;
        EXPECT_EQ(m_pDevice->CreateTexture(1, 1, 1, 0, D3DFMT_A32B32G32R32F, D3DPOOL_MANAGED, &pTexture, nullptr),
                  D3D_OK);
        D3DLOCKED_RECT locked = {};
        if (pTexture && pTexture->LockRect(0, &locked, nullptr, 0) == D3D_OK) {
            *(Rgba*)locked.pBits = value;
            pTexture->UnlockRect(0);
        }
        return pTexture;
    }

    IDirect3DDevice9* m_pDevice = nullptr;
    IDirect3DTexture9* m_pTarget = nullptr;
    IDirect3DSurface9* m_pTargetSurface = nullptr;
    IDirect3DSurface9* m_pReadback = nullptr;
    ID3DXEffect* m_pEffect = nullptr;
};

// EXPECT_FLOAT_EQ allows four units in the last place, so small rounding differences between
// drivers pass.
void ExpectPixel(const Rgba& p, Rgba e, const char* what) {
    EXPECT_FLOAT_EQ(p.r, e.r) << what;
    EXPECT_FLOAT_EQ(p.g, e.g) << what;
    EXPECT_FLOAT_EQ(p.b, e.b) << what;
    EXPECT_FLOAT_EQ(p.a, e.a) << what;
}

TEST_F(EffectOnDevice, VectorParameterReachesThePixelProgram) {
    LoadSample();
    // The negative component and those above 1 would show any clamping between the parameter and
    // the target.
    const D3DXVECTOR4 colour(0.25f, 2.5f, -1.0f, 1000.0f);
    ASSERT_EQ(m_pEffect->SetVector("fRGBA_Color", &colour), D3D_OK);
    for (const Rgba& p : Draw("tech_Color")) ExpectPixel(p, {0.25f, 2.5f, -1.0f, 1000.0f}, "tech_Color");
    // A pass without a vertex function draws through the device's own vertex path.
    for (const Rgba& p : Draw("tech_FixedVertex")) ExpectPixel(p, {0.25f, 2.5f, -1.0f, 1000.0f}, "tech_FixedVertex");
}

// The programs copy the parameters from their registers before the effect's code, so the
// compiler does not warn that a parameter read in a function is used uninitialized (with
// assertions on, its warnings reach the debug output). The code carries the time: a compile
// the driver's shader cache remembers would say nothing.
TEST_F(EffectOnDevice, ParametersReadInFunctionsCompileWithoutWarnings) {
    const std::string effect =
        "@parameters\nfloat4 fRGBA_Color\nfloat fScale\n"
        "@vertex\nvoid vs_Through() {\n    gl_Position = a_Position;\n    t0 = a_TexCoord0;\n}\n"
        "@pixel\n// " +
        std::to_string(std::chrono::system_clock::now().time_since_epoch().count()) +
        "\nvec4 Scaled() { return fRGBA_Color * fScale; }\nvoid ps_Scaled() { oC0 = Scaled(); }\n"
        "@technique tech_Scaled\npass vertex=vs_Through pixel=ps_Scaled ZEnable=false CullMode=None\n";
    // The messages are examined below, so they are kept off stderr meanwhile. Clearing drops those
    // left from the set-up.
    SetDebugOutputToStderr(false);
    ClearDebugOutput();
    ID3DXBuffer* pErrors = nullptr;
    const HRESULT hr = D3DXCreateEffect(m_pDevice, effect.data(), UINT(effect.size()), nullptr, nullptr, 0, nullptr,
                                        &m_pEffect, &pErrors);
    const std::string errors = pErrors ? (const char*)pErrors->GetBufferPointer() : "";
    SafeRelease(pErrors);
    ASSERT_EQ(hr, D3D_OK) << errors;
    const D3DXVECTOR4 colour(0.25f, 0.5f, 1.0f, 2.0f);
    ASSERT_EQ(m_pEffect->SetVector("fRGBA_Color", &colour), D3D_OK);
    ASSERT_EQ(m_pEffect->SetFloat("fScale", 4.0f), D3D_OK);
    // Scaling by 4 turns (0.25, 0.5, 1, 2) into (1, 2, 4, 8), so both parameters must have reached
    // the function.
    for (const Rgba& p : Draw("tech_Scaled")) ExpectPixel(p, {1.0f, 2.0f, 4.0f, 8.0f}, "tech_Scaled");
    // Read only after the draw, because a program's compile messages may not appear before its
    // pass is used.
    const std::vector<std::string> texts = DebugOutputTexts();
    SetDebugOutputToStderr(true);
    for (const std::string& text : texts) ADD_FAILURE() << text;
}

TEST_F(EffectOnDevice, MatrixParameterTransformsRowVectors) {
    LoadSample();
    // v × S × T: x from -3..3 to -1.5..1.5, then to -0.25..2.75, covering the pixel centres at
    // x = 0 and 0.5 (the right half). Were the matrix applied transposed, the translation would
    // land in w.
    D3DXMATRIX scale, translate, transform;
    D3DXMatrixScaling(&scale, 0.5f, 1.0f, 1.0f);
    D3DXMatrixTranslation(&translate, 1.25f, 0.0f, 0.0f);
    // The scale comes first for row vectors. In the other order the left edge would be (-3 + 1.25)
    // * 0.5 = -0.875 instead of -0.25, and column 1 would be covered as well.
    D3DXMatrixMultiply(&transform, &scale, &translate);
    ASSERT_EQ(m_pEffect->SetMatrix("m44_Transform", &transform), D3D_OK);
    const D3DXVECTOR4 colour(1, 1, 1, 1);
    ASSERT_EQ(m_pEffect->SetVector("fRGBA_Color", &colour), D3D_OK);
    std::vector<Rgba> pixels = Draw("tech_Transform");
    for (UINT y = 0; y < kSize; ++y) {
        for (UINT x = 0; x < kSize; ++x) {
            // Columns 2 and 3 carry the white quad; columns 0 and 1 keep the cleared zeros, alpha
            // included.
            float expected = x >= kSize / 2 ? 1.0f : 0.0f;
            ExpectPixel(pixels[y * kSize + x], {expected, expected, expected, expected},
                        ("pixel " + std::to_string(x) + "," + std::to_string(y)).c_str());
        }
    }
}

TEST_F(EffectOnDevice, TextureParametersSampleFromTheirOwnStages) {
    LoadSample();
    // A decoy: were the first texture sampled instead of the second, the result would be 9 * 2 =
    // 18 in each channel.
    IDirect3DTexture9* pFirst = MakeTexture({9, 9, 9, 9});
    IDirect3DTexture9* pSecond = MakeTexture({0.25f, 0.5f, 0.75f, 1.0f});
    ASSERT_EQ(m_pEffect->SetTexture("tex2D_Texture0", pFirst), D3D_OK);
    ASSERT_EQ(m_pEffect->SetTexture("tex2D_Texture1", pSecond), D3D_OK);
    // The expected colour is the second texture times element 1, for example 0.75 * 2 = 1.5 in
    // blue. Using element 0 would give zeros.
    const D3DXVECTOR4 modulate[2] = {{0, 0, 0, 0}, {2, 2, 2, 2}};
    ASSERT_EQ(m_pEffect->SetVectorArray("afRGBA_Modulate", modulate, 2), D3D_OK);
    for (const Rgba& p : Draw("tech_Texture1")) ExpectPixel(p, {0.5f, 1.0f, 1.5f, 2.0f}, "tech_Texture1");
    SafeRelease(pFirst);
    SafeRelease(pSecond);
}

TEST_F(EffectOnDevice, EachVariantCompilesWithItsOwnDefines) {
    LoadSample();
    // Red holds the value that differs by variant, while the other three channels are expected to
    // be alike. A variant built with another's defines therefore shows up in red.
    const struct {
        const char* technique;
        float value;
    } cases[] = {{"tech_Variant", 0.25f}, {"tech_Variant_A", 0.5f}, {"tech_Variant_B", 0.75f}};
    for (const auto& c : cases) {
        for (const Rgba& p : Draw(c.technique)) ExpectPixel(p, {c.value, 0.5f, 2.0f, 1.0f}, c.technique);
    }
}

TEST_F(EffectOnDevice, CompileErrorNamesTheEffectFileAndLine) {
    SetDebugOutputToStderr(false);
    ClearDebugOutput();
    const std::string text =
        "@pixel\n"
        "void ps_Broken() {\n"
        "    oC0 = undeclared_value;\n"
        "}\n"
        "@technique tech_Broken\n"
        "pass pixel=ps_Broken\n";
    // Creation succeeds although the program is broken; the failure appears when Pass first needs
    // the program.
    ASSERT_EQ(D3DXCreateEffect(m_pDevice, text.data(), (UINT)text.size(), nullptr, nullptr, 0, nullptr, &m_pEffect,
                               nullptr),
              D3D_OK);
    UINT passes = 0;
    ASSERT_EQ(m_pEffect->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
    EXPECT_EQ(m_pEffect->Pass(0), E_FAIL);
    m_pEffect->End();
    std::vector<std::string> texts = DebugOutputTexts();
    SetDebugOutputToStderr(true);
    bool named = std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
        // rfind with position 0 tests for a prefix. The undeclared name stands on the third line
        // of the text above, counted from @pixel, hence the (3).
        return t.rfind("(effect in memory)(3): ", 0) == 0 && t.find("undeclared_value") != std::string::npos;
    });
    EXPECT_TRUE(named) << "debug output:\n"
                       << [&] {
                              std::string all;
                              for (const std::string& t : texts) all += t + "\n";
                              return all;
                          }();
}

// Every technique of every effect file under media/effect (and of the test effects) compiles,
// links and draws, in every variant the file declares.
TEST_F(EffectOnDevice, EveryTechniqueOfEveryEffectFileCompiles) {
    std::vector<std::filesystem::path> files;
    for (const char* dir : {GF_SOURCE_DIR "/media/effect", GF_SOURCE_DIR "/tests/data/effect"}) {
        // A directory that does not exist is skipped. The check that files is not empty keeps the
        // test from passing without having compiled anything.
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            // Matches extensions that begin with .fx, so .fx itself and longer ones such as .fxh;
            // the .glsl includes are left out.
            if (entry.path().extension().string().rfind(".fx", 0) == 0) files.push_back(entry.path());
        }
    }
    ASSERT_FALSE(files.empty());
    // Directory iteration has no fixed order, and sorting makes the runs comparable.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.string());
        // Messages are cleared for each file, so whatever is reported below belongs to the file
        // named in the trace.
        ClearDebugOutput();
        ID3DXEffect* pEffect = nullptr;
        ID3DXBuffer* pErrors = nullptr;
        HRESULT hr = D3DXCreateEffectFromFileA(m_pDevice, file.string().c_str(), nullptr, nullptr, 0, nullptr, &pEffect,
                                               &pErrors);
        std::string errors = pErrors ? (const char*)pErrors->GetBufferPointer() : "";
        SafeRelease(pErrors);
        ASSERT_EQ(hr, D3D_OK) << errors;
        D3DXEFFECT_DESC desc = {};
        ASSERT_EQ(pEffect->GetDesc(&desc), D3D_OK);
        for (UINT t = 0; t < desc.Techniques; ++t) {
            ASSERT_EQ(pEffect->SetTechnique(pEffect->GetTechnique(t)), D3D_OK);
            // Drawing makes each pass set up its programs, so compile and link errors surface
            // here. The pixels are not examined; only return codes and debug messages count.
            DrawCurrentTechnique(pEffect);
        }
        std::vector<std::string> texts = DebugOutputTexts();
        // Each message fails the test, even when the calls themselves succeeded, so warnings count
        // too.
        for (const std::string& text : texts) ADD_FAILURE() << text;
        SafeRelease(pEffect);
    }
}

}  // namespace
