// The base layer's loading message: black text on a white box, centred on the back buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/debug_output.h"
#include "tests/support/headless_device.h"
#include "tests/support/recording_base_layer_app.h"

namespace {

// Shows a message over a back buffer cleared to one known colour and finds the box as everything
// that no longer has that colour. The surface is copied to memory, scanned once for the bounding
// box and the dark pixels, and then checked for position, size and visible lettering. The app
// lives in an inner scope, so it is gone before debug output returns to stderr.
TEST(ShowMessage, OneLineIsCentredOverTheBackBuffer) {
    SetDebugOutputToStderr(false);
    {
        CRecordingBaseLayerApp app(true);
        ASSERT_EQ(app.Create(nullptr), S_OK);
        IDirect3DDevice9* pDevice = app.Device();
        pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
        app.ShowMessage("Loading model... Please wait");

        IDirect3DSurface9* pBackBuffer = nullptr;
        ASSERT_EQ(pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBackBuffer), S_OK);
        D3DSURFACE_DESC desc;
        pBackBuffer->GetDesc(&desc);
        const std::vector<std::uint8_t> bytes = ReadSurfaceBytes(pDevice, pBackBuffer);
        SafeRelease(pBackBuffer);
        ASSERT_EQ(bytes.size(), (size_t)desc.Width * desc.Height * 4);
        const LONG w = (LONG)desc.Width, h = (LONG)desc.Height;
        std::vector<D3DCOLOR> pixels(bytes.size() / 4);
        std::memcpy(pixels.data(), bytes.data(), bytes.size());

        // Starts inside out, so the first changed pixel sets every side.
        RECT box{w, h, 0, 0};
        int nDark = 0;
        for (LONG y = 0; y < h; ++y)
            for (LONG x = 0; x < w; ++x) {
                const D3DCOLOR c = pixels[y * w + x];
                // This has to come before the dark count: the background's blue is 0x30, which is
                // below 0x40 and would be counted as lettering.
                if (c == 0xFF102030) continue;
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
                nDark += (c & 0xFF) < 0x40;
            }
        // One line of text in its box, in the middle both ways.
        EXPECT_NEAR((box.left + box.right) / 2.0, w / 2.0, 2.0);
        EXPECT_NEAR((box.top + box.bottom) / 2.0, h / 2.0, 2.0);
        EXPECT_GT(box.right - box.left, 100);
        // The upper limit on the height keeps the message to a single line.
        EXPECT_LT(box.bottom - box.top, 24);
        EXPECT_GT(nDark, 50);  // the letters
        app.SendMessage(WM_CLOSE, 0, 0);
    }
    SetDebugOutputToStderr(true);
}

}  // namespace
