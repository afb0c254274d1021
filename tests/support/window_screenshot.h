// The program's window as it is on the (Xvfb) screen, through ImageMagick's import: kept as a
// PNG file to look at, and read back as RGB pixels for the test.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/d3d/d3d9_types.h"

struct WindowScreenshot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    D3DCOLOR At(int x, int y) const;
};

bool TakeWindowScreenshot(SDL_Window* pWindow, const std::string& path, WindowScreenshot* pShot);
