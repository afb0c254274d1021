// The error box shown when the program cannot start or go on.
//
// What it is for: telling the user why the program ends. With a display it is a modal message
// box; without one (headless runs, tests) the text goes to the debug output instead.
#pragma once

// pWindow is the SDL_Window* to attach the box to, or null.
void OsShowErrorBox(void* pWindow, const char* pszTitle, const char* pszText);
// Tests and headless runs: never open a box, always write to the debug output.
void OsSetErrorBoxesToDebugOutput(bool bEnabled);
