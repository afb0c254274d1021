/*
 * Grabs the window's rectangle from the root window, so anything lying over the window is captured
 * too, then decodes the saved file.
 */
#include "tests/support/window_screenshot.h"

#include <stb_image.h>

#include <cstdlib>

#include "tests/support/scratch_dir.h"

D3DCOLOR WindowScreenshot::At(int x, int y) const {
    // Rows are packed at 3 bytes a pixel: at width 800, (2, 1) starts at (800 + 2) * 3 = 2406. x
    // and y must lie inside the image.
    const unsigned char* p = &rgb[((size_t)y * width + x) * 3];
    return D3DCOLOR_XRGB(p[0], p[1], p[2]);
}

bool TakeWindowScreenshot(SDL_Window* pWindow, const std::string& path, WindowScreenshot* pShot) {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(pWindow, &x, &y);
    SDL_GetWindowSize(pWindow, &w, &h);
    const std::string command = "import -window root -crop " + std::to_string(w) + "x" + std::to_string(h) + "+" +
                                std::to_string(x) + "+" + std::to_string(y) + " +repage " + path;
    if (std::system(command.c_str()) != 0) return false;
    const std::vector<unsigned char> bytes = ReadFileBytes(path);
    int n = 0;
    // The final 3 forces RGB whatever the file stores, which the size computed below relies on; n
    // receives the file's own channel count.
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), (int)bytes.size(), &pShot->width, &pShot->height, &n,
                                                  3);
    if (!pixels) return false;
    pShot->rgb.assign(pixels, pixels + (size_t)pShot->width * pShot->height * 3);
    stbi_image_free(pixels);
    return true;
}
