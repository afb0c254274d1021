// Debug groups: each BeginDebugGroup opens a GL debug group, EndDebugGroup closes the newest,
// and CDebugGroup holds one for a scope; a device without groups ignores them.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "platform/d3d/debug_group.h"
#include "tests/support/fake_device.h"
#include "tests/support/headless_device.h"

namespace {

class DebugGroupTest : public HeadlessDeviceTest {};

// The driver counts its default group too.
GLint OpenGlGroups() {
    GLint depth = 0;
    glGetIntegerv(GL_DEBUG_GROUP_STACK_DEPTH, &depth);
    return depth - 1;
}

TEST_F(DebugGroupTest, GroupsNestAndCloseInOrder) {
    ASSERT_NE(m_pDevice, nullptr);
    EXPECT_EQ(m_pDevice->BeginDebugGroup("frame"), 0);
    EXPECT_EQ(m_pDevice->BeginDebugGroup("glare"), 1);
    EXPECT_EQ(OpenGlGroups(), 2);
    EXPECT_EQ(m_pDevice->EndDebugGroup(), 1);
    {
        const CDebugGroup group(m_pDevice, "bloom");
        EXPECT_EQ(OpenGlGroups(), 2);
    }
    EXPECT_EQ(OpenGlGroups(), 1);
    EXPECT_EQ(m_pDevice->EndDebugGroup(), 0);
    EXPECT_EQ(m_pDevice->EndDebugGroup(), -1) << "none is open";
    EXPECT_EQ(m_pDevice->BeginDebugGroup(nullptr), -1);
    EXPECT_EQ(OpenGlGroups(), 0);
}

TEST_F(DebugGroupTest, DeepNestingStopsAtTheDriversStackAndStaysBalanced) {
    ASSERT_NE(m_pDevice, nullptr);
    int opened = 0;
    for (int i = 0; i < 100; ++i) opened += m_pDevice->BeginDebugGroup("deep") >= 0;
    EXPECT_EQ(opened, 63);
    EXPECT_EQ(OpenGlGroups(), 63);
    while (m_pDevice->EndDebugGroup() > 0) {
    }
    EXPECT_EQ(OpenGlGroups(), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(DebugGroupWithoutGroups, ADeviceWithoutGroupsAndANullDeviceNameNothing) {
    FakeDevice device;
    EXPECT_EQ(device.BeginDebugGroup("scene"), -1);
    EXPECT_EQ(device.EndDebugGroup(), -1);
    const CDebugGroup onFake(&device, "scene");
    const CDebugGroup onNone(nullptr, "scene");
}

}  // namespace
