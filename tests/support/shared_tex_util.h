// Test support: the shared CTexUtil brought up on a test device, and taken down again.
//
// StartSharedTexUtil takes a reference (CTexUtil::GetInstance) and runs InitDeviceObjects and
// RestoreDeviceObjects with the effect directory current, so that "TexUtil.fxo" is found; the
// previous current directory comes back afterwards. StopSharedTexUtil runs the releasing
// callbacks and gives the reference back.
#pragma once

#include "hdr/tex_util.h"

// effectDir null: the source tree's media/effect. The instance, also when a callback failed
// (*phr tells, and the failure is recorded as a test failure naming `what`).
CTexUtil* StartSharedTexUtil(IDirect3DDevice9* pDevice, const char* effectDir, const char* what, HRESULT* phr);
// Null is ignored; the pointer is nulled.
void StopSharedTexUtil(CTexUtil*& pTexUtil);
