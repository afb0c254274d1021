#include "hdr_pass_fixture.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/gl/gl_device_factory.h"
#include "tests/support/headless_device.h"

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
    char cwd[4096];
    const bool haveCwd = getcwd(cwd, sizeof cwd) != nullptr;
    EXPECT_EQ(chdir(effectDir ? effectDir : GF_SOURCE_DIR "/media/effect"), 0);
    m_pTexUtil = CTexUtil::GetInstance();
    const HRESULT hrInit = m_pTexUtil->InitDeviceObjects(m_pDevice);
    const HRESULT hrRestore = SUCCEEDED(hrInit) ? m_pTexUtil->RestoreDeviceObjects() : hrInit;
    if (haveCwd) EXPECT_EQ(chdir(cwd), 0);
    EXPECT_EQ(hrInit, S_OK) << "TexUtil.fxo on profile " << (profile ? profile : "default");
    EXPECT_EQ(hrRestore, S_OK);
    return SUCCEEDED(hrRestore);
}

void HdrPassTest::Stop() {
    if (m_pTexUtil) {
        m_pTexUtil->InvalidateDeviceObjects();
        m_pTexUtil->DeleteDeviceObjects();
        CTexUtil::ReleaseInstance();
        m_pTexUtil = nullptr;
    }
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
        if (line.rfind("@", 0) == 0) {
            skipping = false;
            for (const std::string& name : removedTechniques)
                if (line.rfind("@technique " + name + " ", 0) == 0) skipping = true;
        }
        if (!skipping) out << line << "\n";
    }
    std::ofstream(dir + "/hdr_encoding.glsl", std::ios::binary) << ReadText(GF_SOURCE_DIR "/media/effect/hdr_encoding.glsl");
}
