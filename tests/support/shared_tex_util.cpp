/*
 * Brings the shared instance up and down in pairs; a failed start still holds its reference, so
 * StopSharedTexUtil is due then too.
 */
#include "tests/support/shared_tex_util.h"

#include <gtest/gtest.h>

CTexUtil* StartSharedTexUtil(IDirect3DDevice9* pDevice, const char* effectDir, const char* what, HRESULT* phr) {
    CTexUtil* pTexUtil = CTexUtil::GetInstance();
    pTexUtil->SetEffectDirectory(effectDir ? effectDir : GF_SOURCE_DIR "/media/effect");
    HRESULT hr = pTexUtil->InitDeviceObjects(pDevice);
    if (SUCCEEDED(hr)) hr = pTexUtil->RestoreDeviceObjects();
    // Stricter than SUCCEEDED: a success code other than S_OK also fails the test.
    EXPECT_EQ(hr, S_OK) << "TexUtil.fxo on " << what;
    *phr = hr;
    return pTexUtil;
}

void StopSharedTexUtil(CTexUtil*& pTexUtil) {
    if (!pTexUtil) return;
    pTexUtil->InvalidateDeviceObjects();
    pTexUtil->DeleteDeviceObjects();
    CTexUtil::ReleaseInstance();
    pTexUtil = nullptr;
}
