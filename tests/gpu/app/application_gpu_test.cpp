// The application object on the headless device: format choice per device profile, the render
// textures' step-down, the hidden model of "Air?", and the whole lifecycle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_ids.h"
#include "app/my_d3d_application.h"
#include "app/option_tables.h"
#include "hdr/resource_registry.h"
#include "tests/support/budget_device.h"
#include "tests/support/registry_guard.h"

namespace {
class ApplicationTest : public RegistryTest {
protected:
    // A small still scene without the demonstration, so that frames are quick and repeatable.
    static COMMANDLINE Small(const char* pszProfile = "") {
        COMMANDLINE cl;
        cl.bHeadless = true;
        cl.nWidth = 160;
        cl.nHeight = 120;
        cl.bStill = cl.bNoAutoDemo = true;
        cl.strDeviceProfile = pszProfile;
        return cl;
    }
    // Headless on the settings of cl.
    HRESULT Start(CMyD3DApplication& app, const COMMANDLINE& cl, int nBudget = 0, double fFrameStep = 0.05) {
        app.ApplyCommandLine(cl);
        app.SetHeadlessRun(0, fFrameStep);
        // The budget counts textures of the back buffer's size: the scene's render textures.
        if (nBudget > 0) BudgetDevice::Install(app, nBudget, cl.nWidth, cl.nHeight);
        return app.Create(nullptr);
    }
    static std::vector<std::string> Warnings() {
        std::vector<std::string> warnings;
        for (const std::string& text : Texts())
            if (text.rfind("WORN: ", 0) == 0) warnings.push_back(text);
        return warnings;
    }
};

TEST_F(ApplicationTest, EachDeviceProfileGetsItsFormatsAndVariant) {
    struct Case {
        const char* profile;
        int variant;
        D3DFORMAT target, envMap, glare;
        bool dofUnavailable;
    } cases[] = {
        {"full-float", 0, D3DFMT_A16B16G16R16F, D3DFMT_A16B16G16R16, D3DFMT_A16B16G16R16, false},
        {"rgba16-only", 1, D3DFMT_A16B16G16R16, D3DFMT_A16B16G16R16, D3DFMT_A16B16G16R16, true},
        {"rgba8-only", 2, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, true},
        {"float-no-rgba16-cube", 3, D3DFMT_A16B16G16R16F, D3DFMT_A8R8G8B8, D3DFMT_A16B16G16R16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        CMyD3DApplication app;
        ASSERT_EQ(Start(app, Small(c.profile)), S_OK);
        EXPECT_EQ(app.GetVariant(), c.variant);
        EXPECT_EQ(app.GetRenderTargetFormat(), c.target);
        EXPECT_EQ(app.GetEnvMapFormat(), c.envMap);
        EXPECT_EQ(app.GetGlareFormat(), c.glare);
        EXPECT_EQ(app.IsDofUnavailable(), c.dofUnavailable);
        EXPECT_EQ(app.GetRenderTexSet()->GetTexture(0)->GetFormat(), c.target);
        EXPECT_EQ(app.RunFrames(2), 2);
        EXPECT_EQ(app.Run(), 0);
    }
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
}

TEST_F(ApplicationTest, RenderTexturesStepTheMultisampleOptionDownUntilTheyFit) {
    // Budgets of live render textures of the frame's size.
    struct Case {
        int multisample, budget;
        int expectedOption;  // -1: the restore fails even with one sample
        UINT expectedTextures;
    } cases[] = {
        {7, 17, 7, 17},  // 16 sub-frames fit: 17 textures
        {7, 16, 6, 13},  // 17 do not; 12 sub-frames take 13
        {7, 12, 5, 9},   // two steps down: 8 sub-frames take 9
        {1, 3, 1, 3},    // two sub-frames use the set's minimum of three textures
        {0, 3, 0, 3},    // so does one sample
        {3, 2, -1, 0},   // not even the three of one sample fit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.multisample << ", budget " << c.budget);
        CMyD3DApplication app;
        COMMANDLINE cl = Small();
        cl.nMultisample = c.multisample;
        HRESULT hr = Start(app, cl, c.budget);
        if (c.expectedOption < 0) {
            EXPECT_TRUE(FAILED(hr));
            EXPECT_EQ(app.GetMultisample(), 0);
            continue;
        }
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(app.GetMultisample(), c.expectedOption);
        EXPECT_EQ(app.GetRenderTexSet()->GetCount(), c.expectedTextures);
        EXPECT_EQ((int)app.GetSamplePattern()->GetCount(), GetMultisampleCount(c.expectedOption));
        EXPECT_EQ(app.RunFrames(1), 1);
        EXPECT_EQ(app.GetSubFramesDrawn(), GetMultisampleCount(c.expectedOption));
        app.Run();
    }
}

TEST_F(ApplicationTest, AirHidesTheModelInEverySubFrame) {
    struct Case {
        const char* material;
        int materialIndex;
        int modelDraws;
    } cases[] = {{"Air?", 10, 0}, {"Crown Glass", 11, 4}, {"Marble", 0, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        CMyD3DApplication app;
        COMMANDLINE cl = Small();
        cl.nMaterial = c.materialIndex;
        cl.nMultisample = 3;  // 4 sub-frames
        ASSERT_EQ(Start(app, cl), S_OK);
        EXPECT_EQ(app.RunFrames(2), 2);
        EXPECT_EQ(app.GetSubFramesDrawn(), 4);
        EXPECT_EQ(app.GetModelDraws(), c.modelDraws);
        app.Run();
    }
}

TEST_F(ApplicationTest, TheDefaultSphereIsAPlanetAndOtherModelsAreNot) {
    struct Case {
        const char* model;  // "" for the default
        bool planet;
    } cases[] = {{"", true}, {"sphere_rv_4k.pvi", false}, {"SPHERE4.PVI", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        CMyD3DApplication app;
        COMMANDLINE cl = Small();
        cl.strModel = c.model;
        ASSERT_EQ(Start(app, cl), S_OK);
        EXPECT_EQ(app.IsPlanetDemo(), c.planet);
        EXPECT_EQ(app.RunFrames(1), 1);
        EXPECT_EQ(app.GetModelDraws(), 4);
        app.Run();
    }
}

TEST_F(ApplicationTest, ModelFitScalesByTheBoundingSphere) {
    CMyD3DApplication app;
    ASSERT_EQ(Start(app, Small()), S_OK);
    EXPECT_FLOAT_EQ(app.GetModelScale(), 1.0f);  // the default sphere has radius 1
    struct Case {
        D3DXVECTOR3 centre;
        float radius, scale;
    } cases[] = {{{1, 2, 3}, 4.0f, 0.25f}, {{0, 0, -5}, 0.5f, 2.0f}, {{7, 0, 0}, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        app.FitViewToModel(c.centre, c.radius);
        EXPECT_FLOAT_EQ(app.GetModelScale(), c.scale);
        EXPECT_FLOAT_EQ(app.GetModelRadius(), c.radius);
        EXPECT_EQ(app.GetModelTranslation(), -c.centre);
        EXPECT_EQ(app.RunFrames(1), 1);
    }
    app.Run();
}

TEST_F(ApplicationTest, LeftAloneTheDemonstrationStartsAgainUnlessTheCommandLineKeepsItOff) {
    struct Case {
        bool noAutoDemo;
        bool autoDemoAfterIdle;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noAutoDemo ? "--no-auto-demo" : "default");
        CMyD3DApplication app;
        COMMANDLINE cl = Small();
        cl.bNoAutoDemo = c.noAutoDemo;
        // A second per frame: the idle time passes in a few frames.
        ASSERT_EQ(Start(app, cl, 0, 1.0), S_OK);
        app.SendMessage(WM_MOUSEMOVE, 0, 0);
        EXPECT_EQ(app.RunFrames(2), 2);
        EXPECT_FALSE(app.IsAutoDemo());
        EXPECT_EQ(app.RunFrames(12), 12);
        EXPECT_FALSE(app.IsAutoDemo());
        EXPECT_EQ(app.RunFrames(6), 6);
        EXPECT_EQ(app.IsAutoDemo(), c.autoDemoAfterIdle);
        EXPECT_EQ(app.IsAutoAnimate(), c.autoDemoAfterIdle);
        app.Run();
    }
}

// Every light-environment load gives the satellites new orbits; a fixed seed still repeats them.
TEST_F(ApplicationTest, ALightEnvironmentLoadDrawsNewSatelliteOrbits) {
    const auto orbits = [](const CMyD3DApplication& app) {
        std::vector<float> values;
        for (int i = 0; i < SATELLITE_COUNT; ++i) {
            const CSatellite& s = *app.GetSatellites()[i].pSatellite;
            values.insert(values.end(), {s.m_fRadius, s.m_afSpeed[0], s.m_afSpeed[1], s.m_matFrame.m[1][0]});
        }
        return values;
    };
    COMMANDLINE cl = Small();
    cl.nSeed = 3;
    CMyD3DApplication app, again;
    ASSERT_EQ(Start(app, cl), S_OK);
    const std::vector<float> atStart = orbits(app);
    app.SendMessage(WM_COMMAND, IDM_NEXTLIGHTENV, 0);  // "Next Light Enviroment"
    EXPECT_EQ(app.RunFrames(1), 1);
    const std::vector<float> afterLoad = orbits(app);
    EXPECT_NE(afterLoad, atStart);
    app.Run();

    ASSERT_EQ(Start(again, cl), S_OK);
    EXPECT_EQ(orbits(again), atStart);
    again.SendMessage(WM_COMMAND, IDM_NEXTLIGHTENV, 0);
    EXPECT_EQ(orbits(again), afterLoad);
    again.Run();
}

TEST_F(ApplicationTest, LifecycleThroughResetAndTeardownLeavesNothingRegistered) {
    CMyD3DApplication app;
    ASSERT_EQ(Start(app, Small()), S_OK);
    EXPECT_GT(D3DResourceManage::GetRegisteredCount(), 0);
    EXPECT_EQ(app.RunFrames(3), 3);

    // A reset rebuilds the render textures at the new back-buffer size.
    app.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 100));
    EXPECT_EQ(app.RunFrames(3), 3);
    EXPECT_EQ(app.GetRenderTexSet()->GetTexture(0)->GetWidth(), 200u);
    EXPECT_EQ(app.GetRenderTexSet()->GetTexture(0)->GetHeight(), 100u);

    // A device change runs the whole device lifecycle again.
    app.SendMessage(WM_COMMAND, IDM_CHANGEDEVICE, 0);
    EXPECT_EQ(app.RunFrames(3), 3);
    // The automatic exposure has left its start value once luminance samples arrived.
    EXPECT_GT(app.GetExposureLens().m_fExposure, CExposureLens::MIN_EXPOSURE);

    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(app.IsClosed());
    EXPECT_EQ(D3DResourceManage::GetRegisteredCount(), 0);
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
}
}  // namespace
