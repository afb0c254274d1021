/*
 * Sends pointer, button and key events over an X connection of its own, separate from SDL's. Open
 * must succeed before the other calls, which use the connection unchecked. Without libXtst, Open
 * reports failure and the rest do nothing.
 */
#include "tests/support/x_test_input.h"

#ifdef GF_HAVE_XTEST
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {
Display* Dpy(void* p) { return static_cast<Display*>(p); }
}  // namespace

XTestInput::~XTestInput() {
    if (m_pDisplay) XCloseDisplay(Dpy(m_pDisplay));
}

bool XTestInput::Open(std::string* pWhyNot) {
    Display* pDisplay = XOpenDisplay(nullptr);
    if (!pDisplay) {
        *pWhyNot = "no X display to send input to";
        return false;
    }
    int nEvent = 0, nError = 0, nMajor = 0, nMinor = 0;
    if (!XTestQueryExtension(pDisplay, &nEvent, &nError, &nMajor, &nMinor)) {
        XCloseDisplay(pDisplay);
        *pWhyNot = "the X server has no XTEST extension";
        return false;
    }
    // Stored only after both checks pass, so the destructor never closes a connection that Open
    // already closed.
    m_pDisplay = pDisplay;
    return true;
}

void XTestInput::MoveTo(int x, int y) {
    // Screen -1 means the one the pointer is on.
    XTestFakeMotionEvent(Dpy(m_pDisplay), -1, x, y, CurrentTime);
    // XSync waits for the server to process the request; False keeps events already queued.
    XSync(Dpy(m_pDisplay), False);
}

void XTestInput::Button(int nButton, bool bDown) {
    XTestFakeButtonEvent(Dpy(m_pDisplay), (unsigned)nButton, bDown ? True : False, CurrentTime);
    XSync(Dpy(m_pDisplay), False);
}

void XTestInput::Key(const char* pszKeysym, bool bDown) {
    // A keycode names a physical key, so "a" and "A" give the same one and Shift must be sent
    // separately.
    const KeyCode code = XKeysymToKeycode(Dpy(m_pDisplay), XStringToKeysym(pszKeysym));
    XTestFakeKeyEvent(Dpy(m_pDisplay), code, bDown ? True : False, CurrentTime);
    XSync(Dpy(m_pDisplay), False);
}

#else  // built without libXtst

XTestInput::~XTestInput() = default;

bool XTestInput::Open(std::string* pWhyNot) {
    *pWhyNot = "built without libXtst (package libxtst-dev)";
    return false;
}
void XTestInput::MoveTo(int, int) {}
void XTestInput::Button(int, bool) {}
void XTestInput::Key(const char*, bool) {}

#endif
