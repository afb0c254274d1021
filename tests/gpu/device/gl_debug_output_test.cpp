// With assertions on (the sanitizer build) the device runs on a GL debug context and names what
// the driver's debug callback reports (errors and warnings, the shader compiler's too) on the
// debug output; release builds leave it off.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/os/debug_output.h"
#include "tests/support/headless_device.h"

namespace {

class GlDebugOutputTest : public HeadlessDeviceTest {};

TEST_F(GlDebugOutputTest, DriverErrorsReachTheDebugOutputWhenAssertionsAreOn) {
#ifdef NDEBUG
    GTEST_SKIP() << "release build: no GL debug context";
#else
    ASSERT_NE(m_pDevice, nullptr);
    SetDebugOutputToStderr(false);
    ClearDebugOutput();
    glBindTexture(GL_TEXTURE_2D, 0x7fffffff);  // a name that was never made: GL_INVALID_OPERATION
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
    const std::vector<std::string> texts = DebugOutputTexts();
    SetDebugOutputToStderr(true);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.rfind("GL debug (error): ", 0) == 0; }))
        << texts.size() << " texts";
#endif
}

// The shader compiler's warnings are reported as well: a program that reads a variable it never
// wrote still compiles, and the warning names the variable. The source differs on every run (a
// comment with the time): a compile found in the driver's shader cache is not redone and says
// nothing.
TEST_F(GlDebugOutputTest, ShaderCompilerWarningsReachTheDebugOutputWhenAssertionsAreOn) {
#ifdef NDEBUG
    GTEST_SKIP() << "release build: no GL debug context";
#else
    ASSERT_NE(m_pDevice, nullptr);
    SetDebugOutputToStderr(false);
    ClearDebugOutput();
    IDirect3DPixelShader9* pShader = nullptr;
    const std::string source = "// " + std::to_string(std::chrono::system_clock::now().time_since_epoch().count()) +
                               "\nvoid main() {\n    vec4 unwritten;\n    oC0 = unwritten;\n}\n";
    EXPECT_EQ(m_pDevice->CreatePixelShader(source.c_str(), &pShader), D3D_OK);
    if (pShader) pShader->Release();
    const std::vector<std::string> texts = DebugOutputTexts();
    SetDebugOutputToStderr(true);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& t) {
                                return t.rfind("GL debug (warning): ", 0) == 0 &&
                                       t.find("unwritten") != std::string::npos;
                            }))
        << texts.size() << " texts";
#endif
}

}  // namespace
