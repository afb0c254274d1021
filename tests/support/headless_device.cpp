/*
 * Creates Direct3D 9 devices for tests and copies what they rendered back to memory. The fixture
 * makes one device in SetUp and drops it in TearDown. The read-backs chain: the colour reader
 * fetches render target 0 and hands it to the byte reader, which goes through a system-memory copy
 * that can be locked.
 */
#include "tests/support/headless_device.h"

#include <cstring>

#include "platform/gl/gl_device_factory.h"

IDirect3DDevice9* CreateTestDevice(const char* profile, UINT width, UINT height, D3DFORMAT depthFormat) {
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    // D3DFMT_UNKNOWN asks for a device without an automatic depth surface.
    pp.EnableAutoDepthStencil = depthFormat != D3DFMT_UNKNOWN;
    pp.AutoDepthStencilFormat = depthFormat;
    IDirect3DDevice9* device = nullptr;
    HRESULT hr = CreateHeadlessDevice(profile, &pp, &device);
    // EXPECT, not ASSERT: GoogleTest's ASSERT macros do not compile in a function that returns a
    // value.
    EXPECT_EQ(hr, D3D_OK) << "headless device";
    return SUCCEEDED(hr) ? device : nullptr;
}

std::vector<std::uint8_t> ReadSurfaceBytes(IDirect3DDevice9* device, IDirect3DSurface9* surface) {
    D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    IDirect3DSurface9* copy = nullptr;
    std::vector<std::uint8_t> bytes;
    // GetRenderTargetData needs a system-memory destination of the same size and format as its
    // source.
    if (FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                   nullptr)))
        return bytes;
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(device->GetRenderTargetData(surface, copy)) &&
        SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        const size_t rowBytes = size_t(locked.Pitch);
        bytes.resize(rowBytes * desc.Height);
        for (UINT y = 0; y < desc.Height; ++y)
            std::memcpy(bytes.data() + y * rowBytes, static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                        rowBytes);
        copy->UnlockRect();
    }
    copy->Release();
    return bytes;
}

std::vector<D3DCOLOR> ReadRenderTargetColors(IDirect3DDevice9* device) {
    IDirect3DSurface9* target = nullptr;
    std::vector<D3DCOLOR> colors;
    if (FAILED(device->GetRenderTarget(0, &target))) return colors;
    const std::vector<std::uint8_t> bytes = ReadSurfaceBytes(device, target);
    // GetRenderTarget added a reference, which has to be given back here.
    target->Release();
    colors.resize(bytes.size() / 4);
    std::memcpy(colors.data(), bytes.data(), colors.size() * 4);
    return colors;
}

void HeadlessDeviceTest::SetUp() {
    m_pDevice = CreateTestDevice();
    ASSERT_NE(m_pDevice, nullptr);
}

// GoogleTest calls this even after a fatal failure in SetUp, so the pointer can be null.
void HeadlessDeviceTest::TearDown() { SafeRelease(m_pDevice); }
