// Test support: a headless GL device and read-back helpers for gpu tests.
//
// What it is for: tests that need a real device derive their fixture from HeadlessDeviceTest
// (a 64 × 64 X8R8G8B8 back buffer with a D24S8 automatic depth surface, default profile) or
// call CreateTestDevice for other sizes and profiles. ReadSurfaceBytes copies any render-target
// surface to memory through GetRenderTargetData, rows packed without padding.
// What it is not: a renderer; tests set every state they rely on.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/d3d/d3d9.h"

// Null (with a test failure recorded) if the device cannot be made.
IDirect3DDevice9* CreateTestDevice(const char* profile = nullptr, UINT width = 64, UINT height = 64,
                                   D3DFORMAT depthFormat = D3DFMT_D24S8);

// The surface's texels in its format's memory layout, row 0 first; empty on failure.
std::vector<std::uint8_t> ReadSurfaceBytes(IDirect3DDevice9* device, IDirect3DSurface9* surface);

// Reads back the current render target 0 as 32-bit D3DCOLOR values (8-bit BGRA formats only).
std::vector<D3DCOLOR> ReadRenderTargetColors(IDirect3DDevice9* device);

class HeadlessDeviceTest : public ::testing::Test {
protected:
    static constexpr UINT kWidth = 64;
    static constexpr UINT kHeight = 64;
    void SetUp() override;
    void TearDown() override;
    IDirect3DDevice9* m_pDevice = nullptr;
};
