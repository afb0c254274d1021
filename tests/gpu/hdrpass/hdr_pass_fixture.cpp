/*
 * Brings up a headless device with the shared texture utilities, takes both down again, and
 * prepares the effect files that tests load. Start first stops whatever is running, so a test can
 * loop over profiles with one fixture object. TearDown stops the device before the base class does
 * its own teardown, so a test that returns early still leaves nothing running.
 */
#include "tests/gpu/hdrpass/hdr_pass_fixture.h"

#include <fstream>
#include <sstream>

#include "platform/gl/gl_device_factory.h"
#include "tests/support/headless_device.h"
#include "tests/support/shared_tex_util.h"

namespace {
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

bool HdrPassTest::Start(const char* profile, const char* effectDir) {
    Stop();
    m_pDevice = CreateTestDevice(profile, 64, 64);
    if (!m_pDevice) return false;
    HRESULT hr = E_FAIL;
    m_pTexUtil = StartSharedTexUtil(m_pDevice, effectDir, profile ? profile : "the default profile", &hr);
    // On failure the device stays in place until the next Stop, which TearDown calls in any case.
    return SUCCEEDED(hr);
}

void HdrPassTest::Stop() {
    // The utilities were started on this device, so they are stopped before it is released.
    StopSharedTexUtil(m_pTexUtil);
    SafeRelease(m_pDevice);
}

void HdrPassTest::TearDown() {
    Stop();
    RegistryTest::TearDown();
}

bool HdrPassTest::CanRenderTo(D3DFORMAT format) const {
    return SUCCEEDED(m_pDevice->CheckDeviceFormat(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, format));
}

bool HdrPassTest::CanSample(D3DFORMAT format) const {
    return SUCCEEDED(m_pDevice->CheckDeviceFormat(0, D3DRTYPE_TEXTURE, format));
}

std::vector<std::string> AllProfiles() {
    size_t count = 0;
    const DeviceProfileInfo* profiles = GetDeviceProfiles(&count);
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i) names.push_back(profiles[i].name);
    return names;
}

void WriteCutDownEffect(const std::string& dir, const std::vector<std::string>& removedTechniques) {
    std::istringstream in(ReadText(GF_SOURCE_DIR "/media/effect/TexUtil.fxo"));
    std::ofstream out(dir + "/TexUtil.fxo", std::ios::binary);
    std::string line;
    bool skipping = false;
    while (std::getline(in, line)) {
        // A line starting with "@" opens a new section and ends any skipping, so a removed
        // technique loses its header and the pass lines up to the next section.
        if (line.rfind("@", 0) == 0) {
            skipping = false;
            // The space after the name makes the match exact: removing tech_MadT1_S1 leaves
            // tech_MadT1_S16 in place.
            for (const std::string& name : removedTechniques)
                if (line.rfind("@technique " + name + " ", 0) == 0) skipping = true;
        }
        if (!skipping) out << line << "\n";
    }
    std::ofstream(dir + "/hdr_encoding.glsl", std::ios::binary)
        << ReadText(GF_SOURCE_DIR "/media/effect/hdr_encoding.glsl");
}
