// Creating the OpenGL implementation of IDirect3DDevice9, and the device profiles.
//
// What it is for: the framework and the tests create devices here, either headless (an EGL
// surfaceless context with an offscreen back buffer; no display needed) or on an SDL2 window
// created with SDL_WINDOW_OPENGL. A device profile, chosen by name, models the capabilities of
// one kind of graphics card; GetDeviceCaps and CheckDeviceFormat answer from the profile
// intersected with what the GL driver supports.
#pragma once

#include <cstddef>

#include "platform/d3d/d3d9.h"

struct DeviceProfileInfo {
    const char* name;         // e.g. "full-float"
    const char* description;  // one short line for --device-profile list and the settings window
};

// The profiles in their fixed order; the first is the default.
const DeviceProfileInfo* GetDeviceProfiles(size_t* pCount);
// Null when no profile has that name (names match exactly).
const DeviceProfileInfo* FindDeviceProfile(const char* name);

// pPresent gives the back-buffer size and format (X8R8G8B8 or A8R8G8B8) and the automatic depth
// stencil; a null profile name selects the default profile. Failures write their reason to the
// debug output and return a negative code.
HRESULT CreateHeadlessDevice(const char* profileName, D3DPRESENT_PARAMETERS* pPresent, IDirect3DDevice9** ppDevice);
// pPresent->hDeviceWindow is the SDL_Window*; the device makes its GL context current on it.
HRESULT CreateWindowDevice(const char* profileName, D3DPRESENT_PARAMETERS* pPresent, IDirect3DDevice9** ppDevice);

// "llvmpipe (LLVM 15.0.6, 256 bits) - full-float": the renderer and the profile of a device.
const char* GetDeviceDescription(IDirect3DDevice9* pDevice);
const char* GetDeviceProfileName(IDirect3DDevice9* pDevice);
// The DEVICEQUIRK_ bits of a device (platform/d3d/device_quirks.h).
DWORD GetDeviceQuirks(IDirect3DDevice9* pDevice);

// What a device has sent to the driver since it was created, for benchmarks: changes of the
// framebuffer it draws into (each one a pass the driver finishes before the next one reads it),
// draw calls, and the primitives they drew. All zero for a null device.
struct DeviceCounters {
    unsigned long long nTargetChanges = 0;
    unsigned long long nDraws = 0;
    unsigned long long nPrimitives = 0;
};
DeviceCounters GetDeviceCounters(IDirect3DDevice9* pDevice);

// Called by Present between putting the back buffer into the window and swapping, so that the
// menu and dialogs can draw with their own GL code; afterwards the device's state shadow is
// marked dirty. Null removes it.
using PresentOverlayCallback = void (*)(void* user);
void SetPresentOverlayCallback(IDirect3DDevice9* pDevice, PresentOverlayCallback callback, void* user);

// Forget every shadowed GL state (after foreign GL code ran on the device's context).
void InvalidateDeviceStateShadow(IDirect3DDevice9* pDevice);
