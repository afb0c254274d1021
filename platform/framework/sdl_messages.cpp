/*
 * Turns one SDL event into zero or more Win32-style messages, appended to the caller's list in the
 * order they are to be handled. TranslateSdlEvent picks the message from the event type; keys go
 * through VirtualKeyFromSdl, which tries contiguous ranges first and then the two tables, and
 * buttons go through ButtonMessage. In both lookups 0 means there is no equivalent, and the event
 * is dropped. Nothing is kept between calls, but the mouse key flags come from SDL's current state
 * rather than from the event.
 */
#include "platform/framework/sdl_messages.h"

#include "platform/os/client_area.h"

namespace {
struct ScancodeVk {
    SDL_Scancode scancode;
    WPARAM vk;
};
// Keys whose virtual-key code follows the physical key, not the character it produces.
const ScancodeVk kKeys[] = {
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
};

struct CharVk {
    SDL_Keycode key;
    WPARAM vk;
};
// Matched by keycode, so these follow the keyboard layout. Both '=' and '+' give VK_OEM_PLUS,
// because some layouts produce '+' without Shift.
const CharVk kPunctuation[] = {
    {SDLK_SEMICOLON, VK_OEM_1}, {SDLK_EQUALS, VK_OEM_PLUS},    {SDLK_PLUS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA}, {SDLK_MINUS, VK_OEM_MINUS},    {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2},     {SDLK_BACKQUOTE, VK_OEM_3},    {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5}, {SDLK_RIGHTBRACKET, VK_OEM_6}, {SDLK_QUOTE, VK_OEM_7},
};

WPARAM MouseKeyFlags() {
    WPARAM flags = 0;
    // Without the video subsystem there is no input state to ask for, so the flags stay 0.
    Uint32 buttons = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetMouseState(nullptr, nullptr) : 0;
    if (buttons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
    SDL_Keymod mod = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetModState() : KMOD_NONE;
    if (mod & KMOD_SHIFT) flags |= MK_SHIFT;
    if (mod & KMOD_CTRL) flags |= MK_CONTROL;
    return flags;
}

UINT ButtonMessage(Uint8 button, bool bDown) {
    switch (button) {
        case SDL_BUTTON_LEFT: return bDown ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        case SDL_BUTTON_RIGHT: return bDown ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        case SDL_BUTTON_MIDDLE: return bDown ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        default: return 0;
    }
}
}  // namespace

// Letters and digits are matched by the character the layout gives, the function and keypad keys
// by physical position.
WPARAM VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return VK_F1 + (scancode - SDL_SCANCODE_F1);
    // SDL numbers keypad 1 to 9 in a row and puts 0 after 9, so 0 needs its own test. Keypad 3
    // gives 0x60 + 1 + 2 = 0x63.
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return VK_NUMPAD0 + 1 + (scancode - SDL_SCANCODE_KP_1);
    if (scancode == SDL_SCANCODE_KP_0) return VK_NUMPAD0;
    for (const ScancodeVk& entry : kKeys)
        if (entry.scancode == scancode) return entry.vk;
    for (const CharVk& entry : kPunctuation)
        if (entry.key == key) return entry.vk;
    return 0;
}

void TranslateSdlEvent(const SDL_Event& event, SDL_Window* pWindow, std::vector<WindowMessage>* pMessages) {
    auto post = [pMessages](UINT uMsg, WPARAM wParam, LPARAM lParam) { pMessages->push_back({uMsg, wParam, lParam}); };
    // Positions and sizes are the client area's, which starts below the menu bar.
    const int nClientTop = OsGetClientTop(pWindow);
    switch (event.type) {
        case SDL_QUIT: post(WM_CLOSE, 0, 0); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            WPARAM vk = VirtualKeyFromSdl(event.key.keysym.sym, event.key.keysym.scancode);
            if (!vk) break;
            // lParam bit 30: the key was already down (auto-repeat); bit 31: released.
            LPARAM lParam = 1;
            if (event.key.repeat) lParam |= (LPARAM)1 << 30;
            // A release sets both bits, since the key was down before it: 3 << 30 is bit 30 plus
            // bit 31.
            if (event.type == SDL_KEYUP) lParam |= (LPARAM)3 << 30;
            post(event.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, vk, lParam);
            break;
        }
        case SDL_MOUSEMOTION:
            // Above the client area y becomes negative and is stored as 16 bits: y 5 with a client
            // top of 20 is -15, or 0xfff1 in the high word. Handlers must read the halves as
            // signed.
            post(WM_MOUSEMOVE, MouseKeyFlags(), MAKELPARAM(event.motion.x, event.motion.y - nClientTop));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool bDown = event.type == SDL_MOUSEBUTTONDOWN;
            UINT uMsg = ButtonMessage(event.button.button, bDown);
            if (!uMsg) break;
            LPARAM position = MAKELPARAM(event.button.x, event.button.y - nClientTop);
            post(uMsg, MouseKeyFlags(), position);
            if (uMsg == WM_RBUTTONUP) post(WM_CONTEXTMENU, 0, position);
            break;
        }
        case SDL_DROPFILE:
            // The path is copied into strFile, so the message does not depend on SDL's buffer;
            // wParam is left 0 here.
            if (event.drop.file) pMessages->push_back({WM_DROPFILES, 0, 0, event.drop.file});
            break;
        // One notch is 120, signed, in the high word. A notch towards the user is -120, so wParam
        // is 0xff880000; the cast through WORD keeps the sign from spreading into higher bits.
        case SDL_MOUSEWHEEL: post(WM_MOUSEWHEEL, (WPARAM)(WORD)(short)(event.wheel.y * 120) << 16, 0); break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: post(WM_CLOSE, 0, 0); break;
                case SDL_WINDOWEVENT_EXPOSED: post(WM_PAINT, 0, 0); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: post(WM_ACTIVATEAPP, 1, 0); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: post(WM_ACTIVATEAPP, 0, 0); break;
                case SDL_WINDOWEVENT_MINIMIZED: post(WM_SIZE, SIZE_MINIMIZED, 0); break;
                case SDL_WINDOWEVENT_MOVED:
                    // A move changes no size, so the pair is sent without a WM_SIZE between.
                    post(WM_ENTERSIZEMOVE, 0, 0);
                    post(WM_EXITSIZEMOVE, 0, 0);
                    break;
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    int w = event.window.data1, h = event.window.data2;
                    // The drawable is measured in pixels, which can differ from the event's window
                    // units on high-density displays.
                    if (pWindow) SDL_GL_GetDrawableSize(pWindow, &w, &h);
                    // A drawable 620 high with a client top of 20 reports 600; a window no taller
                    // than the menu bar reports 0 instead of wrapping round.
                    h = h > nClientTop ? h - nClientTop : 0;
                    WPARAM kind = event.window.event == SDL_WINDOWEVENT_MAXIMIZED ? SIZE_MAXIMIZED : SIZE_RESTORED;
                    post(WM_ENTERSIZEMOVE, 0, 0);
                    post(WM_SIZE, kind, MAKELPARAM(w, h));
                    post(WM_EXITSIZEMOVE, 0, 0);
                    break;
                }
                default: break;
            }
            break;
        default: break;
    }
}
