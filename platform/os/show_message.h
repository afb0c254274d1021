// The one-line loading message drawn over the window ("Loading... Please wait").
//
// What it is for: letting slow operations tell the user what they are doing. Whoever can draw
// text over the window (the font and overlay code) installs the hook; the message stays until
// the next frame is presented.
// What it is not: a log; without a hook nothing is shown.
#pragma once

using ShowMessageHook = void (*)(void* pUser, void* pWindow, const char* pszText);

void OsSetShowMessageHook(ShowMessageHook pfnHook, void* pUser);
// pWindow is the SDL_Window* (null when headless).
void OsShowMessage(void* pWindow, const char* pszText);
