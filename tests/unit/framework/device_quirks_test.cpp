// Device quirks by the adapter's name, and the framework keeping them for the device it made.
#include <gtest/gtest.h>

#include "platform/d3d/device_quirks.h"
#include "tests/support/fake_device.h"
#include "tests/support/recording_base_layer_app.h"

namespace {
TEST(DeviceQuirks, GeForceFxCardsAreKnownByTheirAdapterName) {
    const struct {
        const char* adapter;
        DWORD quirks;
    } cases[] = {
        {"NVIDIA GeForce FX 5900/AGP/SSE2", DEVICEQUIRK_NO_SRGBWRITE_PACKED_HDR},
        {"NVIDIA GeForce FX Go5700 - full-float", DEVICEQUIRK_NO_SRGBWRITE_PACKED_HDR},
        {"NVIDIA GeForce 6800 GT/AGP/SSE2", 0},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", 0},
        {"GeForce FX 5200", 0},  // the rule reads the full vendor and family name
        {"llvmpipe (LLVM 15.0.6, 256 bits) - full-float", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceQuirksOfAdapter(c.adapter), c.quirks) << (c.adapter ? c.adapter : "null");
}

// A factory that reports no quirks of its own: the framework takes those of the description's
// adapter name, the text the device statistics show.
TEST(DeviceQuirks, TheFrameworkFallsBackToTheDescriptionsAdapterName) {
    const struct {
        const char* description;
        DWORD quirks;
    } cases[] = {
        {"NVIDIA GeForce FX 5200/AGP/SSE2 - test", DEVICEQUIRK_NO_SRGBWRITE_PACKED_HDR},
        {"fake device - test", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        FakeDevice device;
        device.description = c.description;
        CRecordingBaseLayerApp app(&device);
        ASSERT_EQ(app.Create(nullptr), S_OK);
        EXPECT_STREQ(app.DeviceStats(), c.description);
        EXPECT_EQ(app.DeviceQuirks(), c.quirks);
        app.SendMessage(WM_COMMAND, IDM_EXIT, 0);
    }
}
}  // namespace
