// Window context: an OpenGL 4.5 core context on an SDL window created with SDL_WINDOW_OPENGL.
#include <SDL.h>

#include "platform/gl/gl_context.h"
#include "platform/os/debug_output.h"

namespace {
// Owns the GL context but not the window, which must outlive it.
class SdlWindowContext final : public GlContext {
public:
    SdlWindowContext(SDL_Window* window, SDL_GLContext context) : m_pWindow(window), m_context(context) {}
    ~SdlWindowContext() override { SDL_GL_DeleteContext(m_context); }
    bool MakeCurrent() override { return SDL_GL_MakeCurrent(m_pWindow, m_context) == 0; }
    void GetDrawableSize(int* pWidth, int* pHeight) override { SDL_GL_GetDrawableSize(m_pWindow, pWidth, pHeight); }
    void SwapBuffers() override { SDL_GL_SwapWindow(m_pWindow); }
    void SetVerticalSync(bool bOn) override {
        // The swap interval belongs to the context that is current, so this one is bound before it
        // is set.
        MakeCurrent();
        // Some X servers offer no swap control; say so once, the frames still come.
        if (SDL_GL_SetSwapInterval(bOn ? 1 : 0) != 0 && !m_bSwapControlMissing) {
            DebugPrintf("GL device: the swap interval cannot be set: %s", SDL_GetError());
            // Kept per context, so that repeated calls, such as one on each device Reset, do not
            // repeat the message.
            m_bSwapControlMissing = true;
        }
    }
    bool IsHeadless() const override { return false; }

private:
    SDL_Window* m_pWindow;
    SDL_GLContext m_context;
    bool m_bSwapControlMissing = false;
};
}  // namespace

// sdlWindow is an SDL_Window* passed as void*, which keeps SDL types out of the shared header. The
// context is returned current on the calling thread.
std::unique_ptr<GlContext> CreateSdlWindowContext(void* sdlWindow, bool debugContext) {
    auto* window = static_cast<SDL_Window*>(sdlWindow);
    if (!window) {
        OutputDebugStringA("GL device: no window given");
        return nullptr;
    }
    // SDL reads these attributes when it creates a context, so they must be set before
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, debugContext ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        DebugPrintf("GL device: cannot create an OpenGL 4.5 core context on the window: %s", SDL_GetError());
        return nullptr;
    }
    auto result = std::make_unique<SdlWindowContext>(window, context);
    // On failure the message is written before result goes out of scope and deletes the context.
    if (!result->MakeCurrent()) {
        DebugPrintf("GL device: SDL_GL_MakeCurrent failed: %s", SDL_GetError());
        return nullptr;
    }
    return result;
}
