#include "support/shared_tex_util.h"

#include <gtest/gtest.h>
#include <unistd.h>

CTexUtil* StartSharedTexUtil(IDirect3DDevice9* pDevice, const char* effectDir, const char* what, HRESULT* phr) {
    char cwd[4096];
    const bool haveCwd = getcwd(cwd, sizeof cwd) != nullptr;
    EXPECT_EQ(chdir(effectDir ? effectDir : GF_SOURCE_DIR "/media/effect"), 0);
    CTexUtil* pTexUtil = CTexUtil::GetInstance();
    HRESULT hr = pTexUtil->InitDeviceObjects(pDevice);
    if (SUCCEEDED(hr)) hr = pTexUtil->RestoreDeviceObjects();
    if (haveCwd) EXPECT_EQ(chdir(cwd), 0);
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
