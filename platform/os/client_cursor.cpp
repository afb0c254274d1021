#include "platform/os/client_cursor.h"

#include <SDL.h>

#include "platform/os/client_area.h"

bool OsGetClientCursor(HWND hWnd, POINT* pCursor, LONG* pClientHeight) {
    if (!hWnd || !SDL_WasInit(SDL_INIT_VIDEO)) return false;
    SDL_Window* pWindow = static_cast<SDL_Window*>(hWnd);
    // The global position minus the window's keeps reporting while the cursor is outside.
    int x = 0, y = 0, wx = 0, wy = 0, w = 0, h = 0;
    SDL_GetGlobalMouseState(&x, &y);
    SDL_GetWindowPosition(pWindow, &wx, &wy);
    SDL_GetWindowSize(pWindow, &w, &h);
    pCursor->x = x - wx;
    const int nClientTop = OsGetClientTop(hWnd);  // the menu bar is not client area
    pCursor->y = y - wy - nClientTop;
    *pClientHeight = h - nClientTop;
    return true;
}
