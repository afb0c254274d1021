// With assertions on (the sanitizer build) the device runs on a GL debug context and names what
// the driver's debug callback reports on the debug output; release builds leave it off.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
