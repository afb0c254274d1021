/*
 * Logs the name of each overridden callback before passing the call on to CD3DAppDemo, so the log
 * shows the order of calls even when the base version fails. InitDeviceObjects and
 * RestoreDeviceObjects can also return a failure chosen by the test. With a FakeDevice, creation
 * goes through a factory that hands out the device last given to a constructor.
 */
#include "tests/support/recording_base_layer_app.h"

#include "platform/os/message_box.h"

namespace {
// Shared by all recorders, since the factory's plain functions carry no object: constructing a
// second one on another FakeDevice redirects later creations of the first as well.
FakeDevice* g_pFakeDevice = nullptr;
HRESULT CreateFake(const char*, D3DPRESENT_PARAMETERS* pPresent, IDirect3DDevice9** ppDevice) {
    g_pFakeDevice->present = *pPresent;
    // The receiver gets a reference of its own to release, as from a real device creation.
    g_pFakeDevice->AddRef();
    *ppDevice = g_pFakeDevice;
    return D3D_OK;
}
const char* DescribeFake(IDirect3DDevice9*) { return g_pFakeDevice->description.c_str(); }
}  // namespace

CRecordingBaseLayerApp::CRecordingBaseLayerApp(FakeDevice* pDevice, double fFrameStep) {
    g_pFakeDevice = pDevice;
    OsSetErrorBoxesToDebugOutput(true);
    m_strWindowTitle = "Recorder";
    m_bUseDepthBuffer = true;
    SetHeadlessRun(0, fFrameStep);
    SetDeviceFactory({CreateFake, DescribeFake});
}

CRecordingBaseLayerApp::CRecordingBaseLayerApp(bool bHeadless) {
    OsSetErrorBoxesToDebugOutput(true);
    m_strWindowTitle = "Recorder";
    m_bUseDepthBuffer = true;
    // The fixed step applies to headless runs only; no factory is set here in either case.
    if (bHeadless) SetHeadlessRun(0, 0.05);
}

std::vector<std::string> CRecordingBaseLayerApp::TakeLog() {
    std::vector<std::string> taken;
    // Swapping with an empty vector returns the entries and clears the log together, so the next
    // call starts after them.
    taken.swap(log);
    return taken;
}

HRESULT CRecordingBaseLayerApp::ConfirmDevice(D3DCAPS9* pCaps, DWORD dwBehavior, D3DFORMAT fmt) {
    log.push_back("ConfirmDevice");
    return CD3DAppDemo::ConfirmDevice(pCaps, dwBehavior, fmt);
}
HRESULT CRecordingBaseLayerApp::OneTimeSceneInit() {
    log.push_back("OneTimeSceneInit");
    return CD3DAppDemo::OneTimeSceneInit();
}
HRESULT CRecordingBaseLayerApp::InitDeviceObjects() {
    log.push_back("InitDeviceObjects");
    HRESULT hr = CD3DAppDemo::InitDeviceObjects();
    // A failure of the base class wins; otherwise hrInit is returned, so a test can fail this
    // callback after the base objects have been built.
    return FAILED(hr) ? hr : hrInit;
}
HRESULT CRecordingBaseLayerApp::RestoreDeviceObjects() {
    log.push_back("RestoreDeviceObjects");
    HRESULT hr = CD3DAppDemo::RestoreDeviceObjects();
    return FAILED(hr) ? hr : hrRestore;
}
HRESULT CRecordingBaseLayerApp::FrameMove() {
    log.push_back("FrameMove");
    return CD3DAppDemo::FrameMove();
}
HRESULT CRecordingBaseLayerApp::Render() {
    log.push_back("Render");
    return CD3DAppDemo::Render();
}
HRESULT CRecordingBaseLayerApp::InvalidateDeviceObjects() {
    log.push_back("InvalidateDeviceObjects");
    return CD3DAppDemo::InvalidateDeviceObjects();
}
HRESULT CRecordingBaseLayerApp::DeleteDeviceObjects() {
    log.push_back("DeleteDeviceObjects");
    return CD3DAppDemo::DeleteDeviceObjects();
}
HRESULT CRecordingBaseLayerApp::FinalCleanup() {
    log.push_back("FinalCleanup");
    return CD3DAppDemo::FinalCleanup();
}
