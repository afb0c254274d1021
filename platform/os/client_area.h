// Where a window's client area begins: the rows above it belong to the menu bar.
//
// What it is for: the framework sizes the back buffer to the client area and gives the
// application mouse positions relative to it, as on a Windows program with a menu; whoever
// draws the menu bar installs the hook.
// What it is not: the window's size; without a hook the whole window is client area.
#pragma once

using ClientTopHook = int (*)(void* pUser, void* pWindow);

void OsSetClientTopHook(ClientTopHook pfnHook, void* pUser);
// Rows above the client area of pWindow (the SDL_Window*); 0 without a hook or a window.
int OsGetClientTop(void* pWindow);
