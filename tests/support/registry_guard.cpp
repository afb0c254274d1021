/*
 * Checks the registry's count on both sides of a test, so that a leak shows up at the test that
 * caused it. TearDown uses EXPECT, not ASSERT, so the debug output is still restored after a
 * failed check.
 */
#include "tests/support/registry_guard.h"

#include "hdr/resource_registry.h"
#include "platform/os/debug_output.h"

void RegistryTest::SetUp() {
    ASSERT_EQ(D3DResourceManage::GetRegisteredCount(), 0) << "a previous test left objects registered";
    SetDebugOutputToStderr(false);
    ClearDebugOutput();
}

void RegistryTest::TearDown() {
    EXPECT_EQ(D3DResourceManage::GetRegisteredCount(), 0);
    EXPECT_EQ(D3DResourceManage::GetStaticDevice(), nullptr);
    ClearDebugOutput();
    SetDebugOutputToStderr(true);
}

std::vector<std::string> RegistryTest::Texts(bool clear) {
    std::vector<std::string> texts = DebugOutputTexts();
    if (clear) ClearDebugOutput();
    return texts;
}
