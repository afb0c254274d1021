// Keyboard input for tests of the real window: SDL events pushed into the queue and the frames
// that let the program take them.
#pragma once

#include <SDL.h>

#include <string>

class CD3DApplication;

// A key pressed for one frame and released in the next (the menus and dialogs see a press and
// a release in the same frame as no press at all).
void PressKey(CD3DApplication& app, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE);
// Text as the keyboard's text input delivers it, one frame per character.
void TypeText(CD3DApplication& app, const std::string& text);
