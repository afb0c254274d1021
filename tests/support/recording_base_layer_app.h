// A CD3DAppDemo that records its lifecycle callbacks, for tests of the framework and the base
// layer, and runs on a FakeDevice (headless, fixed frame step) unless a test says otherwise.
#pragma once

#include <string>
#include <vector>

#include "appbase/d3d_app_demo.h"
#include "tests/support/fake_device.h"

class CRecordingBaseLayerApp : public CD3DAppDemo {
public:
    // Headless on `device` with the given fixed frame step; error boxes go to the debug output.
    CRecordingBaseLayerApp(FakeDevice* pDevice, double fFrameStep = 0.05);
    // On a real device (the framework's own factory); bHeadless false opens a window.
    explicit CRecordingBaseLayerApp(bool bHeadless);

    std::vector<std::string> log;
    HRESULT hrInit = S_OK;
    HRESULT hrRestore = S_OK;

    HRESULT ConfirmDevice(D3DCAPS9* pCaps, DWORD dwBehavior, D3DFORMAT fmt) override;
    HRESULT OneTimeSceneInit() override;
    HRESULT InitDeviceObjects() override;
    HRESULT RestoreDeviceObjects() override;
    HRESULT FrameMove() override;
    HRESULT Render() override;
    HRESULT InvalidateDeviceObjects() override;
    HRESULT DeleteDeviceObjects() override;
    HRESULT FinalCleanup() override;

    // What the tests read.
    const char* FrameStats() const { return m_strFrameStats; }
    float FPS() const { return m_fFPS; }
    DWORD BackBufferUsage() const { return m_dwBackBufferUsage; }
    const D3DSURFACE_DESC& BackBufferDesc() const { return m_d3dsdBackBuffer; }
    const D3DPRESENT_PARAMETERS& PresentParameters() const { return m_d3dpp; }
    const std::string& MediaDir() const { return m_strMediaDir; }
    IDirect3DDevice9* Device() const { return m_pd3dDevice; }
    HWND Window() const { return m_hWnd; }
    const char* DeviceStats() const { return m_strDeviceStats; }
    DWORD DeviceQuirks() const { return m_dwDeviceQuirks; }
    D3DFORMAT DepthStencilFormat() const { return m_fmtDepthStencil; }
    bool IsWindowed() const { return m_bWindowed; }
    void SetFixedFrameStep(double fSeconds) { m_timer.SetFixedStep(fSeconds); }
    // The log since the last call.
    std::vector<std::string> TakeLog();
};
