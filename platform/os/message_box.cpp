/*
 * Shows an error in a modal SDL box when the video subsystem is up, and otherwise, or when SDL
 * reports that the box failed, writes it as one line to the debug output.
 */
#include "platform/os/message_box.h"

#include <SDL.h>

#include <string>

#include "platform/os/debug_output.h"

namespace {
bool g_bErrorBoxesToDebugOutput = false;
}

void OsSetErrorBoxesToDebugOutput(bool bEnabled) { g_bErrorBoxesToDebugOutput = bEnabled; }

void OsShowErrorBox(void* pWindow, const char* pszTitle, const char* pszText) {
    if (!g_bErrorBoxesToDebugOutput && SDL_WasInit(SDL_INIT_VIDEO) &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, pszTitle, pszText, (SDL_Window*)pWindow) == 0)
        return;
    std::string text = std::string(pszTitle) + ": " + pszText + "\n";
    OutputDebugStringA(text.c_str());
}
