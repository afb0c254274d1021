// Test support: the shared CTexUtil brought up on a test device, and taken down again.
//
// StartSharedTexUtil takes a reference (CTexUtil::GetInstance), points it at the effect directory
// holding "TexUtil.fxo" and runs InitDeviceObjects and RestoreDeviceObjects. StopSharedTexUtil
// runs the releasing
// callbacks and gives the reference back.
#pragma once

#include "hdr/tex_util.h"

// effectDir null: the source tree's media/effect. The instance, also when a callback failed
// (*phr tells, and the failure is recorded as a test failure naming `what`).
CTexUtil* StartSharedTexUtil(IDirect3DDevice9* pDevice, const char* effectDir, const char* what, HRESULT* phr);
// Null is ignored; the pointer is nulled.
void StopSharedTexUtil(CTexUtil*& pTexUtil);
