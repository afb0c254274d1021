// The window device swaps on the vertical blank unless the presentation interval is immediate,
// at creation and after a reset.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/gl/gl_device_factory.h"
#include "tests/support/xvfb_display.h"

// Creates a device on a hidden window, then resets it with immediate, one and immediate again,
// reading SDL's swap interval after each reset. The 0, 1, 0 sequence shows that a reset changes
// the interval both ways.
TEST(WindowDevice, PresentationIntervalSetsTheSwapInterval) {
    XvfbDisplay display;
    std::string whyNot;
    if (!display.Start(&whyNot)) GTEST_SKIP() << whyNot;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("vsync", 0, 0, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    D3DPRESENT_PARAMETERS present{};
    present.BackBufferWidth = 64;
    present.BackBufferHeight = 48;
    present.BackBufferFormat = D3DFMT_X8R8G8B8;
    present.hDeviceWindow = window;
    present.Windowed = TRUE;
    present.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(CreateWindowDevice(nullptr, &present, &device), D3D_OK);
    // Setting the interval needs a current GL context, so this probe can only come after the
    // device exists. A server that refuses it skips the test, after the same clean-up as at the
    // end.
    if (SDL_GL_SetSwapInterval(1) != 0) {
        device->Release();
        SDL_DestroyWindow(window);
        SDL_Quit();
        GTEST_SKIP() << "this X server offers no swap control";
    }
    // Undoes the probe's 1 before the first reset.
    SDL_GL_SetSwapInterval(0);
    ASSERT_EQ(device->Reset(&present), D3D_OK);
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
    present.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    ASSERT_EQ(device->Reset(&present), D3D_OK);
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 1);
    present.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    ASSERT_EQ(device->Reset(&present), D3D_OK);
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
    // The device goes before the window it draws to, and the window before SDL itself.
    device->Release();
    SDL_DestroyWindow(window);
    SDL_Quit();
}
