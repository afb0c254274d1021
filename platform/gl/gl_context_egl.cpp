// Headless context: EGL on Mesa's surfaceless platform, no display and no window needed.
#include <epoxy/egl.h>

#include "platform/gl/gl_context.h"
#include "platform/os/debug_output.h"

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

namespace {
// Owns the context but not the display.
class EglSurfacelessContext final : public GlContext {
public:
    EglSurfacelessContext(EGLDisplay display, EGLContext context) : m_display(display), m_context(context) {}
    ~EglSurfacelessContext() override {
        // EGL defers destroying a context that is still current, so it is unbound first.
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_display, m_context);
        // The display is left initialised: other devices of the process may share it.
    }
    bool MakeCurrent() override {
        // No surface is bound: drawing has to go to framebuffer objects, since there is no default
        // framebuffer.
        return eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) == EGL_TRUE;
    }
    // 0 x 0 means the back buffer size cannot be taken from here; the caller must state it.
    void GetDrawableSize(int* pWidth, int* pHeight) override { *pWidth = *pHeight = 0; }
    void SwapBuffers() override {}
    void SetVerticalSync(bool) override {}
    bool IsHeadless() const override { return true; }

private:
    EGLDisplay m_display;
    EGLContext m_context;
};
}  // namespace

// Returns the context already current on the calling thread, or null after a debug message.
std::unique_ptr<GlContext> CreateEglSurfacelessContext(bool debugContext) {
    // The EXT entry point: the client EGL may be older than 1.5.
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        OutputDebugStringA("GL device: no EGL surfaceless display (EGL_MESA_platform_surfaceless missing)");
        return nullptr;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        OutputDebugStringA("GL device: eglInitialize failed");
        return nullptr;
    }
    // EGL's default API is OpenGL ES, and eglCreateContext creates for the API bound on this
    // thread, so this must come first.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        OutputDebugStringA("GL device: EGL has no desktop OpenGL");
        return nullptr;
    }
    const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                              4,
                              EGL_CONTEXT_MINOR_VERSION,
                              5,
                              EGL_CONTEXT_OPENGL_PROFILE_MASK,
                              EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                              EGL_CONTEXT_OPENGL_DEBUG,
                              debugContext ? EGL_TRUE : EGL_FALSE,
                              EGL_NONE};
    // No config is needed because no EGL surface will be made for this context; that relies on the
    // driver accepting contexts without a config.
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attribs);
    if (context == EGL_NO_CONTEXT) {
        DebugPrintf("GL device: cannot create an OpenGL 4.5 core context (EGL error 0x%x)", eglGetError());
        return nullptr;
    }
    // From here the object owns the context, so the failure return below destroys it.
    auto result = std::make_unique<EglSurfacelessContext>(display, context);
    if (!result->MakeCurrent()) {
        OutputDebugStringA("GL device: eglMakeCurrent without a surface failed");
        return nullptr;
    }
    return result;
}
