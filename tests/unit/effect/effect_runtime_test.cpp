/*
 * Runs the D3DX effect interface against a recording device and checks what reaches that device. A
 * test sets values on the effect, then calls Begin, Pass and End in that order, and reads the
 * constants, textures, states and shaders recorded by the device. Refused calls are checked twice,
 * by their result and by the code from LastMisuse. Debug output is shared by the whole process, so
 * the tests clear it before use and turn its copy to stderr back on when they finish. Reference
 * counts are checked wherever the effect takes or gives back a texture.
 */
#include "platform/d3dx/d3dx9_effect.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/d3d/d3d_misuse.h"
#include "tests/unit/effect/recording_device.h"

namespace {

// Line numbers matter: the compile-error test names line 18.
const char kEffect[] =
    "@parameters\n"                                              // 1
    "float4x4 m44_ModelViewProject\n"                            // 2
    "float4 afRGBA_Modulate[4]\n"                                // 3
    "float fParam_Scale\n"                                       // 4
    "texture2D tex2D_Texture0 MinFilter=Point AddressU=Clamp\n"  // 5
    "texture2D tex2D_Texture1\n"                                 // 6
    "textureCUBE texCUBE_Enviroment\n"                           // 7
    "@vertex\n"                                                  // 8
    "void vs_Main() { gl_Position = m44_ModelViewProject * a_Position; t0 = a_TexCoord0; }\n"
    "@pixel\n"  // 10
    "vec4 Sample1() { return texture(tex2D_Texture1, t0.xy); }\n"
    "void ps_One() { oC0 = texture(tex2D_Texture0, t0.xy) * afRGBA_Modulate[0] * fParam_Scale; }\n"
    "void ps_Two() { oC0 = Sample1() + texture(texCUBE_Enviroment, t0.xyz); }\n"
    "@technique tech_One\n"  // 14
    "pass vertex=vs_Main pixel=ps_One ZEnable=false CullMode=None\n"
    "@technique tech_Two\n"  // 16
    "pass pixel=ps_Two AlphaBlendEnable=true\n"
    "void ps_Broken() { oC0 = COMPILE_ERROR; }\n";  // 18, a code line only in the broken effect

// GoogleTest builds a new fixture for each test, so every test starts with its own device and an
// effect in which no values have been set.
class EffectRuntime : public ::testing::Test {
protected:
    void SetUp() override {
        SetDebugOutputToStderr(false);
        ClearDebugOutput();
        std::string text(kEffect);
        // The last line of kEffect is cut off here because it follows a pass, where a code line
        // would not parse. The text is passed with its length, so it ends where the cut was made.
        text.erase(text.rfind("void ps_Broken"));
        ASSERT_EQ(D3DXCreateEffect(m_pDevice, text.data(), (UINT)text.size(), nullptr, nullptr, 0, nullptr, &m_pEffect,
                                   nullptr),
                  D3D_OK);
    }
    void TearDown() override {
        // Some tests release the effect themselves with SafeRelease to check reference counts.
        // This second call relies on the pointer being null by then. The effect goes before the
        // device it was created on.
        SafeRelease(m_pEffect);
        m_pDevice->Release();
        SetDebugOutputToStderr(true);
    }

    // The device starts with the one reference owned by the fixture, which TearDown gives back.
    CRecordingDevice* m_pDevice = new CRecordingDevice;
    ID3DXEffect* m_pEffect = nullptr;
};

// Techniques and parameters are looked up by exact name, and an unknown or null name gives a null
// handle. A handle can be read as the name itself, which is why the string comparisons below work
// on handles.
TEST_F(EffectRuntime, AnswersHandlesFromTheFileAndRefusesUnknownOnes) {
    D3DXHANDLE hOne = m_pEffect->GetTechniqueByName("tech_One");
    ASSERT_NE(hOne, nullptr);
    EXPECT_EQ(m_pEffect->GetTechniqueByName("tech_One_RGBS16"), nullptr);
    EXPECT_EQ(m_pEffect->GetTechniqueByName(nullptr), nullptr);
    EXPECT_EQ(m_pEffect->GetParameterByName(nullptr, "tex2D_Texture2"), nullptr);
    D3DXHANDLE hScale = m_pEffect->GetParameterByName(nullptr, "fParam_Scale");
    ASSERT_NE(hScale, nullptr);
    // The first argument is a parent parameter. A plain float has no members, so even an existing
    // name is not found beneath it.
    EXPECT_EQ(m_pEffect->GetParameterByName(hScale, "fParam_Scale"), nullptr);

    EXPECT_STREQ(m_pEffect->GetCurrentTechnique(), "tech_One");  // the first technique is current
    EXPECT_EQ(m_pEffect->SetTechnique(nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(LastMisuse(), MisuseCode::EffectNoTechnique);
    // A failed SetTechnique must be visible both in its result and in LastMisuse. The null handle
    // and the unknown name share one misuse code.
    EXPECT_EQ(m_pEffect->SetTechnique("tech_Three"), D3DERR_INVALIDCALL);
    EXPECT_EQ(LastMisuse(), MisuseCode::EffectNoTechnique);
    EXPECT_EQ(m_pEffect->SetTechnique("tech_Two"), D3D_OK);  // a name works as a handle
    EXPECT_STREQ(m_pEffect->GetCurrentTechnique(), "tech_Two");
    EXPECT_EQ(m_pEffect->SetTechnique(hOne), D3D_OK);
    // This compares pointers, not text: the handle read back is the very one that
    // GetTechniqueByName returned.
    EXPECT_EQ(m_pEffect->GetCurrentTechnique(), hOne);

    D3DXEFFECT_DESC desc;
    ASSERT_EQ(m_pEffect->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Techniques, 2u);
    EXPECT_EQ(desc.Parameters, 6u);
    EXPECT_STREQ(m_pEffect->GetTechnique(1), "tech_Two");
    // Indices run from 0, so with two techniques index 2 is the first one out of range.
    EXPECT_EQ(m_pEffect->GetTechnique(2), nullptr);
}

// Each setter must match the type of its parameter. A mismatch is reported as if the parameter did
// not exist, while a wrong length and a wrong kind of texture have codes of their own.
TEST_F(EffectRuntime, RefusesValuesThatDoNotFitTheParameter) {
    D3DXMATRIX m = {};
    // Five vectors are one more than afRGBA_Modulate holds, so the same array serves for the
    // refused call with 5 and the accepted call with 4.
    D3DXVECTOR4 v[5] = {};
    EXPECT_EQ(m_pEffect->SetMatrix("fParam_Scale", &m), D3DERR_INVALIDCALL);
    EXPECT_EQ(LastMisuse(), MisuseCode::EffectNoParameter);
    EXPECT_EQ(m_pEffect->SetVector("m44_ModelViewProject", v), D3DERR_INVALIDCALL);
    EXPECT_EQ(LastMisuse(), MisuseCode::EffectNoParameter);
    EXPECT_EQ(m_pEffect->SetVectorArray("afRGBA_Modulate", v, 5), D3DERR_INVALIDCALL);
    EXPECT_EQ(LastMisuse(), MisuseCode::EffectArrayLength);
    EXPECT_EQ(m_pEffect->SetVectorArray("afRGBA_Modulate", v, 4), D3D_OK);
    EXPECT_EQ(m_pEffect->SetFloat("tex2D_Texture0", 1.0f), D3DERR_INVALIDCALL);
    EXPECT_EQ(LastMisuse(), MisuseCode::EffectNoParameter);
    EXPECT_EQ(m_pEffect->SetFloat(nullptr, 1.0f), D3DERR_INVALIDCALL);
    EXPECT_EQ(LastMisuse(), MisuseCode::EffectNoParameter);
    auto* pCube = new CRecordedCubeTexture;
    EXPECT_EQ(m_pEffect->SetTexture("tex2D_Texture0", pCube), D3DERR_INVALIDCALL);
    EXPECT_EQ(LastMisuse(), MisuseCode::EffectTextureType);
    // A refused texture must not be kept: the count is still the single reference of the test.
    // After the accepted call below the effect holds one too, so the test can release its own at
    // once.
    EXPECT_EQ(pCube->Refs(), 1u);
    EXPECT_EQ(m_pEffect->SetTexture("texCUBE_Enviroment", pCube), D3D_OK);
    pCube->Release();
}

// Constants go to the register file of the stage whose function uses them, at the register given
// by the declaration order. vs_Main uses just the matrix, and ps_One the array and the scale, so
// each value is expected on one side and must be missing on the other.
TEST_F(EffectRuntime, PassSendsWhatItsFunctionsReachToTheirRegisterFiles) {
    D3DXMATRIX m;
    // The sixteen values all differ, so a transposed upload would show. For example, i = 6 puts 7
    // into row 1, column 2, and the check below looks for it in register 1, component 2.
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = float(i + 1);
    const D3DXVECTOR4 modulate[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    ASSERT_EQ(m_pEffect->SetMatrix("m44_ModelViewProject", &m), D3D_OK);
    // Two vectors for an array of four are accepted; a shorter array is not an error.
    ASSERT_EQ(m_pEffect->SetVectorArray("afRGBA_Modulate", modulate, 2), D3D_OK);
    ASSERT_EQ(m_pEffect->SetFloat("fParam_Scale", 0.5f), D3D_OK);

    UINT passes = 0;
    ASSERT_EQ(m_pEffect->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
    EXPECT_EQ(passes, 1u);
    ASSERT_EQ(m_pEffect->Pass(0), D3D_OK);
    // Registers in declaration order: the matrix 0..3 (row by row), the array 4..7, the float 8.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m_pDevice->vertexConstants[i / 4][i % 4], float(i + 1)) << i;
    // The array starts at register 4, so element 1 lands in register 5, and its last component is
    // the 8 set above.
    EXPECT_EQ(m_pDevice->pixelConstants[5][3], 8.0f);
    EXPECT_EQ(m_pDevice->pixelConstants[8][0], 0.5f);
    EXPECT_EQ(m_pDevice->vertexConstants[5][3], 0.0f);  // the vertex function does not use the array
    EXPECT_EQ(m_pDevice->pixelConstants[0][0], 0.0f);   // nor the pixel function the matrix

    // Changes inside a pass reach the device on CommitChanges.
    ASSERT_EQ(m_pEffect->SetFloat("fParam_Scale", 2.0f), D3D_OK);
    EXPECT_EQ(m_pDevice->pixelConstants[8][0], 0.5f);
    ASSERT_EQ(m_pEffect->CommitChanges(), D3D_OK);
    EXPECT_EQ(m_pDevice->pixelConstants[8][0], 2.0f);
    // tech_One has one pass, so index 1 is out of range. The refusal does not close the Begin, and
    // End still succeeds afterwards.
    EXPECT_EQ(m_pEffect->Pass(1), D3DERR_INVALIDCALL);
    EXPECT_EQ(LastMisuse(), MisuseCode::EffectPassIndex);
    ASSERT_EQ(m_pEffect->End(), D3D_OK);
    EXPECT_EQ(m_pEffect->Pass(0), D3DERR_INVALIDCALL);  // outside Begin/End
    EXPECT_EQ(LastMisuse(), MisuseCode::EffectNotBegun);

    // Begin was told not to save states, so End leaves the shaders and states of the pass on the
    // device, and they can still be checked here.
    EXPECT_NE(m_pDevice->vertexShader, nullptr);
    EXPECT_NE(m_pDevice->pixelShader, nullptr);
    EXPECT_EQ(m_pDevice->renderStates[D3DRS_ZENABLE], 0u);
    EXPECT_EQ(m_pDevice->renderStates[D3DRS_CULLMODE], (DWORD)D3DCULL_NONE);
}

// All three textures are set on the effect, but a pass binds just those its pixel function
// reaches, each at its declared stage: 0 and 1 for the 2D textures, 2 for the cube map.
TEST_F(EffectRuntime, PassBindsOnlyTheTexturesItsPixelFunctionSamples) {
    auto* pTex0 = new CRecordedTexture2D;
    auto* pTex1 = new CRecordedTexture2D;
    auto* pCube = new CRecordedCubeTexture;
    ASSERT_EQ(m_pEffect->SetTexture("tex2D_Texture0", pTex0), D3D_OK);
    ASSERT_EQ(m_pEffect->SetTexture("tex2D_Texture1", pTex1), D3D_OK);
    ASSERT_EQ(m_pEffect->SetTexture("texCUBE_Enviroment", pCube), D3D_OK);
    EXPECT_EQ(pTex0->Refs(), 2u);  // the effect holds a reference

    UINT passes = 0;
    ASSERT_EQ(m_pEffect->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
    ASSERT_EQ(m_pEffect->Pass(0), D3D_OK);
    EXPECT_EQ(m_pDevice->textures[0], pTex0);
    EXPECT_EQ(m_pDevice->textures[1], nullptr);
    EXPECT_EQ(m_pDevice->textures[2], nullptr);
    // The extra parentheses are needed because the comma inside the braces would otherwise split
    // the macro argument in two.
    EXPECT_EQ((m_pDevice->samplerStates[{0, D3DSAMP_MINFILTER}]), (DWORD)D3DTEXF_POINT);
    EXPECT_EQ((m_pDevice->samplerStates[{0, D3DSAMP_ADDRESSU}]), (DWORD)D3DTADDRESS_CLAMP);
    ASSERT_EQ(m_pEffect->End(), D3D_OK);

    // tech_Two reaches texture 1 through a helper and the cube map; it has no vertex function.
    m_pDevice->textures[0] = nullptr;
    ASSERT_EQ(m_pEffect->SetTechnique("tech_Two"), D3D_OK);
    ASSERT_EQ(m_pEffect->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
    ASSERT_EQ(m_pEffect->Pass(0), D3D_OK);
    EXPECT_EQ(m_pDevice->textures[0], nullptr);
    EXPECT_EQ(m_pDevice->textures[1], pTex1);
    EXPECT_EQ(m_pDevice->textures[2], pCube);
    // The pass of tech_One put a vertex shader on the device. A pass without a vertex function has
    // to clear it and not inherit it.
    EXPECT_EQ(m_pDevice->vertexShader, nullptr);
    ASSERT_EQ(m_pEffect->End(), D3D_OK);

    ASSERT_EQ(m_pEffect->SetTexture("tex2D_Texture0", nullptr), D3D_OK);
    // Setting null gives back the reference to the earlier texture. The other two come back when
    // the effect itself is released.
    EXPECT_EQ(pTex0->Refs(), 1u);
    SafeRelease(m_pEffect);
    EXPECT_EQ(pTex1->Refs(), 1u);
    EXPECT_EQ(pCube->Refs(), 1u);
    pTex0->Release();
    pTex1->Release();
    pCube->Release();
}

// With flags 0, Begin and End bracket a change that leaves the device as it was found. With
// D3DXFX_DONOTSAVESTATE the values set by the pass remain.
TEST_F(EffectRuntime, EndRestoresStatesUnlessToldNotToSaveThem) {
    auto* pBefore = new CRecordedTexture2D;
    auto* pTex0 = new CRecordedTexture2D;
    ASSERT_EQ(m_pEffect->SetTexture("tex2D_Texture0", pTex0), D3D_OK);
    // Each starting value differs from what tech_One sets: depth test on against off, CCW against
    // None, linear against point. A state that End forgot to restore would therefore show.
    m_pDevice->renderStates[D3DRS_ZENABLE] = 1;
    m_pDevice->renderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
    m_pDevice->samplerStates[{0, D3DSAMP_MINFILTER}] = D3DTEXF_LINEAR;
    // The slot is written directly and takes no reference, so pBefore stays at one. Any reference
    // taken while saving the old texture must be gone after End.
    m_pDevice->textures[0] = pBefore;

    UINT passes = 0;
    ASSERT_EQ(m_pEffect->Begin(&passes, 0), D3D_OK);
    ASSERT_EQ(m_pEffect->Pass(0), D3D_OK);
    EXPECT_EQ(m_pDevice->renderStates[D3DRS_ZENABLE], 0u);
    EXPECT_EQ(m_pDevice->textures[0], pTex0);
    ASSERT_EQ(m_pEffect->End(), D3D_OK);
    EXPECT_EQ(m_pDevice->renderStates[D3DRS_ZENABLE], 1u);
    EXPECT_EQ(m_pDevice->renderStates[D3DRS_CULLMODE], (DWORD)D3DCULL_CCW);
    EXPECT_EQ((m_pDevice->samplerStates[{0, D3DSAMP_MINFILTER}]), (DWORD)D3DTEXF_LINEAR);
    EXPECT_EQ(m_pDevice->textures[0], pBefore);
    // No pixel shader was set before Begin, so restoring means going back to null.
    EXPECT_EQ(m_pDevice->pixelShader, nullptr);
    EXPECT_EQ(pBefore->Refs(), 1u);  // the saved reference was given back

    ASSERT_EQ(m_pEffect->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
    ASSERT_EQ(m_pEffect->Pass(0), D3D_OK);
    ASSERT_EQ(m_pEffect->End(), D3D_OK);
    EXPECT_EQ(m_pDevice->renderStates[D3DRS_ZENABLE], 0u);
    // The slot is emptied before the textures are released, so the device keeps no pointer to a
    // destroyed object.
    m_pDevice->textures[0] = nullptr;
    pBefore->Release();
    SafeRelease(m_pEffect);
    pTex0->Release();
}

// The device's compile log is handed back directly, so a debug output already full of other
// texts does not hide the effect-file line.
TEST(EffectRuntimeErrors, CompileErrorNamesTheEffectFileLineAndThePass) {
    SetDebugOutputToStderr(false);
    // The second round overfills the debug output before the effect is created. Both elements of
    // the list must have the same type for the loop to deduce it, hence size_t(0).
    for (size_t earlierTexts : {size_t(0), DEBUG_OUTPUT_CAPACITY + 10}) {
        SCOPED_TRACE(earlierTexts);
        ClearDebugOutput();
        for (size_t i = 0; i < earlierTexts; ++i) OutputDebugStringA("an earlier text");
        CRecordingDevice* pDevice = new CRecordingDevice;
        std::string text = std::string(kEffect);
        // Put the broken function into the pixel code and use it.
        std::string broken = "void ps_Broken() { oC0 = COMPILE_ERROR; }\n";
        text.erase(text.rfind(broken));
        text.insert(text.find("@technique tech_One"), broken);
        text += "@technique tech_Broken\npass vertex=vs_Main pixel=ps_Broken\n";
        ID3DXEffect* pEffect = nullptr;
        // Creation succeeds although one function cannot compile, and so do SetTechnique and
        // Begin. The failure first appears in Pass.
        ASSERT_EQ(D3DXCreateEffect(pDevice, text.data(), (UINT)text.size(), nullptr, nullptr, 0, nullptr, &pEffect,
                                   nullptr),
                  D3D_OK);
        ASSERT_EQ(pEffect->SetTechnique("tech_Broken"), D3D_OK);
        UINT passes = 0;
        ASSERT_EQ(pEffect->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
        EXPECT_EQ(pEffect->Pass(0), E_FAIL);
        EXPECT_EQ(pEffect->Pass(0), E_FAIL);  // reported once, not recompiled
        // A failed Pass leaves the effect begun, so it still has to be closed with End, which
        // succeeds.
        EXPECT_EQ(pEffect->End(), D3D_OK);

        std::vector<std::string> texts = DebugOutputTexts();
        // Searches all recorded texts, because other output may stand before or after the expected
        // line.
        auto has = [&](const std::string& part) {
            for (const std::string& t : texts) {
                if (t.find(part) != std::string::npos) return true;
            }
            return false;
        };
        EXPECT_TRUE(has("(effect in memory)(14): 'COMPILE_ERROR' : undeclared identifier")) << texts.size();
        EXPECT_TRUE(
            has("(effect in memory)(20): technique \"tech_Broken\" pass 0: the pixel function \"ps_Broken\" "
                "does not compile"));
        // One source after two calls to Pass shows that the failure is remembered and the function
        // is not sent to the device again.
        EXPECT_EQ(pDevice->pixelSources.size(), 1u);
        pEffect->Release();
        pDevice->Release();
    }
    SetDebugOutputToStderr(true);
}

// A file that does not parse gives D3DXERR_INVALIDDATA, a null effect and the message in two
// places, while a missing file has its own result code.
TEST(EffectRuntimeErrors, FileErrorsGoToTheBufferAndTheDebugOutput) {
    SetDebugOutputToStderr(false);
    ClearDebugOutput();
    CRecordingDevice* pDevice = new CRecordingDevice;
    std::string path = std::string(GF_BINARY_DIR) + "/effect_runtime_test_broken.fx";
    // Binary mode keeps the newlines as written, so the file holds the same bytes on every
    // platform.
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("@parameters\nfloat4 ok\nfloat5 bad\n", file);
    std::fclose(file);

    ID3DXEffect* pEffect = nullptr;
    ID3DXBuffer* pErrors = nullptr;
    EXPECT_EQ(D3DXCreateEffectFromFileA(pDevice, path.c_str(), nullptr, nullptr, 0, nullptr, &pEffect, &pErrors),
              D3DXERR_INVALIDDATA);
    EXPECT_EQ(pEffect, nullptr);
    ASSERT_NE(pErrors, nullptr);
    std::string expected = path + "(3): unknown parameter type \"float5\"";
    EXPECT_STREQ((const char*)pErrors->GetBufferPointer(), expected.c_str());
    ASSERT_FALSE(DebugOutputTexts().empty());
    // Both places carry the same text, but the debug output adds a newline that the buffer does
    // not have.
    EXPECT_EQ(DebugOutputTexts().back(), expected + "\n");
    pErrors->Release();
    std::remove(path.c_str());

    // The error buffer is optional, so null is passed for it here.
    EXPECT_EQ(D3DXCreateEffectFromFileA(pDevice, (path + ".missing").c_str(), nullptr, nullptr, 0, nullptr, &pEffect,
                                        nullptr),
              HRESULT_FILE_NOT_FOUND);
    pDevice->Release();
    SetDebugOutputToStderr(true);
}

}  // namespace
