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

class GlDebugOutputTest : public HeadlessDeviceTest {
protected:
    void SetUp() override {
#ifdef NDEBUG
        GTEST_SKIP() << "release build: no GL debug context";
#endif
        HeadlessDeviceTest::SetUp();
        ASSERT_NE(m_pDevice, nullptr);
        SetDebugOutputToStderr(false);
        ClearDebugOutput();
    }
    void TearDown() override {
        SetDebugOutputToStderr(true);
        HeadlessDeviceTest::TearDown();
    }
    // Whether a text on the debug output starts with start and holds part.
    static bool DebugOutputHas(const std::string& start, const std::string& part) {
        const std::vector<std::string> texts = DebugOutputTexts();
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
            return t.rfind(start, 0) == 0 && t.find(part) != std::string::npos;
        });
    }
};

TEST_F(GlDebugOutputTest, DriverErrorsReachTheDebugOutputWhenAssertionsAreOn) {
    glBindTexture(GL_TEXTURE_2D, 0x7fffffff);  // a name that was never made: GL_INVALID_OPERATION
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
    EXPECT_TRUE(DebugOutputHas("GL debug (error): ", "")) << DebugOutputTexts().size() << " texts";
}

// The shader compiler's warnings are reported as well: a program that reads a variable it never
// wrote still compiles, and the warning names the variable. The source differs on every run (a
// comment with the time): a compile found in the driver's shader cache is not redone and says
// nothing.
TEST_F(GlDebugOutputTest, ShaderCompilerWarningsReachTheDebugOutputWhenAssertionsAreOn) {
    IDirect3DPixelShader9* pShader = nullptr;
    const std::string source = "// " + std::to_string(std::chrono::system_clock::now().time_since_epoch().count()) +
                               "\nvoid main() {\n    vec4 unwritten;\n    oC0 = unwritten;\n}\n";
    EXPECT_EQ(m_pDevice->CreatePixelShader(source.c_str(), &pShader), D3D_OK);
    if (pShader) pShader->Release();
    EXPECT_TRUE(DebugOutputHas("GL debug (warning): ", "unwritten")) << DebugOutputTexts().size() << " texts";
}

}  // namespace
