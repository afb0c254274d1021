// Menu item flags, enable states and accelerator modifiers, with their published Win32 values,
// so that menu and accelerator tables read as Win32 menu and accelerator resources do.
#pragma once

#include "platform/d3d/d3d9_types.h"

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;    // greyed and not selectable
constexpr UINT MF_DISABLED = 0x0002;  // not selectable, drawn normally (INACTIVE in a resource script)
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_END = 0x0080;  // in a menu template: closes the popup opened last (END)
constexpr UINT MF_SEPARATOR = 0x0800;

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;
