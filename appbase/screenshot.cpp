/*
 * Saves a surface as a bitmap under the first free number. The directory is chosen and created
 * before NextScreenShotPath probes it.
 */
#include "appbase/screenshot.h"

#include <cstdio>

#include "platform/d3dx/d3dx9_tex.h"
#include "platform/os/debug_output.h"
#include "platform/os/file_system.h"
#include "platform/os/media_paths.h"

std::string NextScreenShotPath(const std::string& dir) {
    char szName[16];
    for (int i = 0;; ++i) {
        std::snprintf(szName, sizeof szName, "_%03d.bmp", i);
        std::string path = dir + "/" + szName;
        OsFileInfo info;
        // The limit is tested first, so 999 is returned whether or not its file exists, which also
        // ends the loop.
        if (i == MAX_SCREENSHOT_NUMBER || !OsGetFileInfo(path.c_str(), &info)) return path;
    }
}

HRESULT SaveScreenShot(IDirect3DSurface9* pSurface, const std::string& mediaDir, std::string* pPath) {
    if (!pSurface) return E_FAIL;
    const std::string dir = OsWritableDirectoryFor(mediaDir + "/ScreenShots", mediaDir);
    OsCreateDirectory(dir.c_str());  // it may exist already
    const std::string path = NextScreenShotPath(dir);
    // Set before saving, so the caller gets the path even on failure.
    if (pPath) *pPath = path;
    HRESULT hr = D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_BMP, pSurface, nullptr, nullptr);
    if (FAILED(hr)) DebugPrintf("%s: the screenshot could not be saved\n", path.c_str());
    return hr;
}
