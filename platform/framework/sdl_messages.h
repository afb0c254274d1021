// SDL events turned into the window messages the program handles.
//
// What it is for: the framework's message loop; one SDL event may become several messages
// (a right-button release is followed by WM_CONTEXTMENU, as on Win32; a resize is
// bracketed by WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE); a dropped file becomes WM_DROPFILES.
// What it is not: a window; it only translates.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/framework/window_messages.h"

struct WindowMessage {
    UINT uMsg;
    WPARAM wParam;
    LPARAM lParam;
    std::string strFile;  // WM_DROPFILES: the dropped file, handed on as wParam
};

// The virtual-key code of an SDL key (0 when it has none).
WPARAM VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode);

// Appends the messages for one event. WM_SIZE carries the client area's size in pixels (the
// drawable below the menu bar, client_area.h), and mouse positions are relative to it; sizes are
// read from pWindow (null: the event's own size).
void TranslateSdlEvent(const SDL_Event& event, SDL_Window* pWindow, std::vector<WindowMessage>* pMessages);
