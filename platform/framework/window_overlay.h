// IWindowOverlay: what sits between the window and the application — the menu bar and dialogs.
//
// The framework hands it every SDL event before turning the event into window messages, lets it
// run once after the waiting events were handled (before the frame is drawn: a safe moment to
// send messages and to change the device), and tells it when the window device comes and goes,
// so that it can keep its own GL objects on the device's context. While it has the keyboard (a
// menu or dialog is open), the held keys are its own and the program's keyboard state is empty.
#pragma once

#include "platform/d3d/d3d9.h"

union SDL_Event;

class IWindowOverlay {
public:
    virtual ~IWindowOverlay() = default;
    // True when the event is the overlay's: the application gets no message for it.
    virtual bool TakeEvent(const SDL_Event& event) = 0;
    virtual void OnEventsDone() = 0;
    // Clears from a keyboard state (256 bytes by DirectInput code) the keys that are the
    // overlay's: every key while it has the keyboard, and a key pressed for it until released.
    virtual void HideHeldKeys(BYTE abKeyState[256]) const = 0;
    // After the device was created (its context is current), and before it is released.
    virtual void OnDeviceCreated(IDirect3DDevice9* pDevice, HWND hWnd) = 0;
    virtual void OnDeviceReleasing(IDirect3DDevice9* pDevice) = 0;
};
