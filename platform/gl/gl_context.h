// The OpenGL 4.5 core context a device draws with: headless (EGL surfaceless) or on an SDL window.
//
// What it is for: creating the context, making it current, and putting a finished frame on the
// screen. What it is not: any drawing; the device never draws into the context's own
// framebuffer except for the final blit of Present.
#pragma once

#include <memory>

class GlContext {
public:
    virtual ~GlContext() = default;
    virtual bool MakeCurrent() = 0;
    // Window contexts: the size of the window's drawable and the swap. Headless: 0 × 0, no-op.
    virtual void GetDrawableSize(int* pWidth, int* pHeight) = 0;
    virtual void SwapBuffers() = 0;
    // Window contexts: swap on the vertical blank (true) or at once. Headless: no-op.
    virtual void SetVerticalSync(bool bOn) = 0;
    virtual bool IsHeadless() const = 0;
};

// Both write their failure reason to the debug output and return null.
// debugContext asks for a GL debug context (synchronous debug output is turned on by the device).
std::unique_ptr<GlContext> CreateEglSurfacelessContext(bool debugContext);
std::unique_ptr<GlContext> CreateSdlWindowContext(void* sdlWindow, bool debugContext);
