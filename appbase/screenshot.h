// Screenshots: the back buffer saved as numbered .bmp files in "ScreenShots" under the media
// directory.
//
// What it is for: the base layer saves every frame while the C key is held. Names are "_000.bmp"
// ... "_999.bmp"; the first free number is taken, and "_999.bmp" is overwritten once all are used.
// When the media directory cannot be written the files go to the same place under the user's
// data directory (platform/os/media_paths.h).
// What it is not: a picture encoder (D3DXSaveSurfaceToFileA writes the file, through a temporary
// name, so that no half-written screenshot is ever left).
// How it is used: SaveScreenShot(pBackBuffer, mediaDir, &path).
#pragma once

#include <string>

#include "platform/d3d/d3d9.h"

constexpr int MAX_SCREENSHOT_NUMBER = 999;

// dir + "/_NNN.bmp" for the first number without a file, or number 999.
std::string NextScreenShotPath(const std::string& dir);
// Creates the directory when needed and saves the surface; *pPath (may be null) receives the
// file's path. A failure is reported on the debug output with the path.
HRESULT SaveScreenShot(IDirect3DSurface9* pSurface, const std::string& mediaDir, std::string* pPath);
