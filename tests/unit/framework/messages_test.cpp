/*
 * Follows input from SDL events to Win32-style messages and on to the application, and from SDL
 * scancodes to a DirectInput key table. Translate and MouseButton build events by hand, so neither
 * a window nor a display is needed. Several checks use raw numbers such as 0x100 instead of the
 * named constants, which pins the Win32 values themselves. The last test covers the names of
 * surface formats.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/framework/d3d_application.h"
#include "platform/framework/format_names.h"
#include "platform/framework/sdl_messages.h"
#include "platform/os/keyboard_state.h"
#include "tests/support/fake_device.h"
#include "tests/support/recording_base_layer_app.h"

namespace {
// One SDL event can give several messages, so they are collected in the order in which the
// application would receive them.
std::vector<WindowMessage> Translate(const SDL_Event& event) {
    std::vector<WindowMessage> messages;
    TranslateSdlEvent(event, nullptr, &messages);
    return messages;
}

SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

TEST(SdlMessages, KeysBecomeVirtualKeyCodes) {
    struct Case {
        SDL_Keycode key;
        SDL_Scancode scancode;
        WPARAM vk;
    };
    // Letters and digits map to their upper-case ASCII codes, so SDLK_a gives 'A'; a key without a
    // counterpart gives 0.
    const Case cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 'A'},          {SDLK_z, SDL_SCANCODE_Z, 'Z'},
        {SDLK_7, SDL_SCANCODE_7, '7'},          {SDLK_HOME, SDL_SCANCODE_HOME, 0x24},
        {SDLK_PAUSE, SDL_SCANCODE_PAUSE, 0x13}, {SDLK_F1, SDL_SCANCODE_F1, 0x70},
        {SDLK_F12, SDL_SCANCODE_F12, 0x7B},     {SDLK_KP_0, SDL_SCANCODE_KP_0, 0x60},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, 0x69},   {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0x1B},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 0x20}, {SDLK_LEFT, SDL_SCANCODE_LEFT, 0x25},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, 0xBD}, {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromSdl(c.key, c.scancode), c.vk) << c.key;

    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_PAUSE;
    event.key.keysym.scancode = SDL_SCANCODE_PAUSE;
    auto messages = Translate(event);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].uMsg, 0x100u);
    EXPECT_EQ(messages[0].wParam, VK_PAUSE);
}

TEST(SdlMessages, MouseButtonsResizeAndClose) {
    auto down = Translate(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].uMsg, 0x201u);
    // The x position is in the low word and y in the high word: 20 * 65536 + 10.
    EXPECT_EQ(down[0].lParam, MAKELPARAM(10, 20));
    // As on Win32, releasing the right button asks for a context menu.
    auto up = Translate(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 3, 4));
    ASSERT_EQ(up.size(), 2u);
    EXPECT_EQ(up[0].uMsg, 0x205u);
    EXPECT_EQ(up[1].uMsg, WM_CONTEXTMENU);

    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 800;
    resize.window.data2 = 600;
    auto sized = Translate(resize);
    // A single SDL size event stands for a whole Win32 resize, so WM_SIZE arrives between an enter
    // and an exit message.
    ASSERT_EQ(sized.size(), 3u);
    EXPECT_EQ(sized[0].uMsg, WM_ENTERSIZEMOVE);
    EXPECT_EQ(sized[1].uMsg, WM_SIZE);
    EXPECT_EQ(sized[1].lParam, MAKELPARAM(800, 600));
    EXPECT_EQ(sized[2].uMsg, WM_EXITSIZEMOVE);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(Translate(quit).size(), 1u);
    EXPECT_EQ(Translate(quit)[0].uMsg, 0x10u);
}

// Both applications get the same translated click through their common base class. The release is
// what carries WM_CONTEXTMENU, so the button-up event has to be sent too.
TEST(SdlMessages, RightClickOpensTheFrameworksContextMenuButNotTheBaseLayers) {
    FakeDevice device;
    int nMenus = 0;
    CRecordingBaseLayerApp baseLayer(&device);
    CD3DApplication bare;
    for (CD3DApplication* pApp : {(CD3DApplication*)&baseLayer, &bare}) {
        pApp->SetContextMenu([&nMenus](int, int) { ++nMenus; });
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
            for (const WindowMessage& m : Translate(MouseButton(type, SDL_BUTTON_RIGHT, 5, 5)))
                pApp->SendMessage(m.uMsg, m.wParam, m.lParam);
        // The base layer comes first in the list, so the count must still be 0 here; the one menu
        // counted after the loop is the bare application's.
        if (pApp == &baseLayer) {
            EXPECT_EQ(nMenus, 0);
        }
    }
    EXPECT_EQ(nMenus, 1);
}

TEST(KeyboardState, ScancodesBecomeDirectInputCodesWithTheHighBit) {
    unsigned char down[SDL_NUM_SCANCODES] = {};
    down[SDL_SCANCODE_C] = 1;
    down[SDL_SCANCODE_LEFT] = 1;
    down[SDL_SCANCODE_KP_PLUS] = 1;
    BYTE state[256];
    // A fill that is neither 0 nor 0x80 shows up any byte the conversion fails to write, including
    // those of keys that are up.
    std::fill(std::begin(state), std::end(state), 0x55);
    KeyStateFromScancodes(down, SDL_NUM_SCANCODES, state);
    for (int i = 0; i < 256; ++i) {
        // The input is indexed by SDL scancode, the output by DirectInput code: C is 0x2E, the
        // left arrow 0xCB and keypad plus 0x4E.
        bool expected = i == 0x2E || i == 0xCB || i == 0x4E;
        EXPECT_EQ(state[i], expected ? 0x80 : 0) << i;
    }
    EXPECT_EQ(DikFromScancode(SDL_SCANCODE_HOME), 0xC7);
    EXPECT_EQ(DikFromScancode(SDL_SCANCODE_UNKNOWN), 0);
}

TEST(KeyboardState, NoKeyboardWithoutAVideoSubsystem) {
    // The failure can only be seen while SDL video is not initialised in this process.
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "a display is open";
    CKeyboardDevice* pKeyboard = nullptr;
    EXPECT_EQ(CKeyboardDevice::Create(&pKeyboard), E_FAIL);
    EXPECT_EQ(pKeyboard, nullptr);
}

TEST(FormatNames, WithAndWithoutPrefix) {
    struct Case {
        D3DFORMAT format;
        bool prefix;
        const char* name;
    };
    // Value 999 has no name. Its text must stay whole without the prefix too: cutting the seven
    // characters of "D3DFMT_" blindly would leave " format".
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, true, "D3DFMT_A8R8G8B8"},     {D3DFMT_A8R8G8B8, false, "A8R8G8B8"},
        {D3DFMT_A16B16G16R16F, false, "A16B16G16R16F"}, {D3DFMT_D24S8, true, "D3DFMT_D24S8"},
        {(D3DFORMAT)999, true, "Unknown format"},       {(D3DFORMAT)999, false, "Unknown format"},
    };
    for (const Case& c : cases) EXPECT_STREQ(D3DUtil_D3DFormatToString(c.format, c.prefix), c.name);
}
}  // namespace
