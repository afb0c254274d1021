// The lighting effect with the default media: the generated "grace" light environment through
// its caches in both cube encodings, the "sphere4.pvi" model through CPrimitive and the marble
// picture. Writes snapshots to look at; skips when the media has not been generated.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/file_helpers.h"
#include "content/light_environment.h"
#include "content/primitive.h"
#include "platform/d3dx/d3dx9_tex.h"
#include "tests/gpu/shading/scene_render.h"
#include "tests/support/scratch_dir.h"

namespace {

class MediaHost : public ILightEnvHost {
public:
    CStr FindMediaFile(const CStr& name, const CStr& dir) override { return ExistingFileIn(dir, name); }
    void ShowMessage(const char*) override {}
};

// Weighs linear red, green and blue by the Rec. 709 luminance factors and leaves alpha out; an
// empty picture gives 0 instead of a division by zero.
double MeanLuminance(const std::vector<Rgba>& pixels) {
    double sum = 0.0;
    for (const Rgba& p : pixels) sum += 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b;
    return pixels.empty() ? 0.0 : sum / pixels.size();
}

class SceneWithDefaultMedia : public SceneRenderTest {
protected:
    void SetUp() override {
        // The skip returns before the base SetUp, so no device is made. GoogleTest still calls
        // TearDown, which therefore has to cope with members that were never set.
        if (!std::filesystem::exists(GF_MEDIA_DIR "/grace.lem") ||
            !std::filesystem::exists(GF_MEDIA_DIR "/sphere4.pvi"))
            GTEST_SKIP() << "default media not generated";
        SceneRenderTest::SetUp();
    }
};

TEST_F(SceneWithDefaultMedia, PackedEnvironmentLooksLikeTheLinearOneAndSnapshotsAreWritten) {
    ScratchDir dir;  // the caches are written beside the pictures
    for (const char* name : {"grace.lem", "grace_env.hdr", "grace_irr.hdr"})
        std::filesystem::copy_file(std::string(GF_MEDIA_DIR) + "/" + name, dir.File(name));
    // The order matters: Render reads index 0 for variants 0 and 1, and index 1 for variant 2.
    const D3DFORMAT formats[2] = {D3DFMT_A16B16G16R16, D3DFMT_A8R8G8B8};
    for (int i = 0; i < 2; ++i) {
        MediaHost host;
        CLightEnvironment env(&host);
        env.SetMediaDir(dir.Path().c_str());
        env.SetLightEnvDir(dir.Path().c_str());
        env.SetLightEnvPath(dir.File("grace.lem").c_str());
        ASSERT_EQ(env.InitDeviceObjects(m_pDevice, formats[i]), S_OK);
        m_apEnvironment[i] = env.GetEnvironmentTexture();
        m_apIrradiance[i] = env.GetIrradianceTexture();
        // The fixture takes references of its own because env deletes its device objects just
        // below; TearDown releases them.
        m_apEnvironment[i]->AddRef();
        m_apIrradiance[i]->AddRef();
        env.DeleteDeviceObjects();
    }

    CPrimitive model("CPrimitive test sphere4");
    ASSERT_EQ(model.LoadPVI(GF_MEDIA_DIR "/sphere4.pvi"), S_OK);
    ASSERT_EQ(model.InitDeviceObjects(m_pDevice), S_OK);
    ASSERT_EQ(model.RestoreDeviceObjects(), S_OK);
    SceneMeshOf<CPrimitive> mesh(&model);
    // m_pModel only borrows this local mesh, so it is pointed back at m_pSphere before the test
    // ends.
    m_pModel = &mesh;
    IDirect3DTexture9* pMarble = nullptr;
    // If the picture can't be loaded, the checker made in SetUp stays as the decal.
    if (SUCCEEDED(D3DXCreateTextureFromFileA(m_pDevice, GF_MEDIA_DIR "/marble.dds", &pMarble))) {
        SafeRelease(m_pDecal);
        m_pDecal = pMarble;
    }

    struct Shot {
        const char* material;
        const char* file;
    } shots[] = {
        {"Marble", "grace_marble"},   {"Porcelain", "grace_porcelain"}, {"Japanese Lacquered", "grace_lacquer"},
        {"Gold", "grace_gold"},       {"Copper", "grace_copper"},       {"Flint Glass", "grace_flint"},
        {"Diamond", "grace_diamond"}, {"Sapphire", "grace_sapphire"},   {"Light 1600!", "grace_light1600"}};
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.material);
        // Variant 0 reads the 16-bit cubes and draws to a 32-bit float target; variant 2 reads the
        // 8-bit cubes and draws to an 8-bit target. The ratio therefore covers the packing of the
        // cubes and of the target together.
        const std::vector<Rgba> linear = Render(MaterialNamed(s.material), 0);
        const std::vector<Rgba> packed = Render(MaterialNamed(s.material), 2);
        // The means include the sky around the model. A ratio of 1.05 says the packed picture is 5
        // % brighter.
        const double ratio = MeanLuminance(packed) / MeanLuminance(linear);
        RecordProperty(std::string(s.file) + "_rgbe8q_ratio", std::to_string(ratio));
        // Within 10 %: the caches' packer reads exponent byte e as 1.08^(e - 128), the shared
        // decode as 1.08^(e x 256 / 255 - 128), 4 to 7 % brighter for these pictures.
        EXPECT_NEAR(ratio, 1.0, 0.1);
        SavePng(linear, s.file, 0.5f);
        SavePng(packed, std::string(s.file) + "_rgbe8q", 0.5f);
    }
    m_pModel = m_pSphere;
    model.InvalidateDeviceObjects();
    model.DeleteDeviceObjects();
}

}  // namespace
