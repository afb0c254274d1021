// Where the mouse cursor is over a window's client area.
//
// What it is for: the mouse view control, which reads the cursor once per frame (a drag goes on
// when the cursor leaves the window, as with a captured mouse).
// What it is not: button state or events; those arrive as window messages.
// How it is used: POINT pt; LONG h; if (OsGetClientCursor(hWnd, &pt, &h)) ...
#pragma once

#include "platform/d3d/d3d9_types.h"

// The cursor in client pixels of the window (the SDL_Window*) and the client height. False when
// there is no window or no video, leaving both outputs untouched.
bool OsGetClientCursor(HWND hWnd, POINT* pCursor, LONG* pClientHeight);
