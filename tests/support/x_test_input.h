// The real X pointer and keyboard for tests of the real window, through the XTEST extension:
// the menus read the pointer's position and the keyboard state reads the keys from the X server,
// which events pushed into SDL's queue never change.
#pragma once

#include <string>

class XTestInput {
public:
    XTestInput() = default;
    ~XTestInput();
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    // Connects to $DISPLAY; false with the reason when the build has no libXtst, there is no
    // server or it lacks XTEST.
    bool Open(std::string* pWhyNot);

    // Each call returns once the server has handled the event.
    void MoveTo(int x, int y);                    // screen pixels
    void Button(int nButton, bool bDown);         // 1 left, 2 middle, 3 right
    void Key(const char* pszKeysym, bool bDown);  // X key names: "c", "Shift_L"

private:
    void* m_pDisplay = nullptr;
};
