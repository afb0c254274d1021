/*
 * Feeds the program synthetic SDL events, running one frame after each so that it is handled
 * before the next arrives.
 */
#include "tests/support/sdl_input.h"

#include "platform/framework/d3d_application.h"

void PressKey(CD3DApplication& app, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
        app.RunFrames(1);
    }
}

void TypeText(CD3DApplication& app, const std::string& text) {
    for (char c : text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // The zeroed event supplies the terminator after this one byte, so text is expected to be
        // ASCII.
        event.text.text[0] = c;
        SDL_PushEvent(&event);
        app.RunFrames(1);
    }
}
