// The fixture of the HDR pass tests: a headless device of a chosen profile with the shared
// texture utilities loaded from an effect directory (media/effect, or a cut-down copy), and
// the registry checked empty afterwards.
#pragma once

#include <string>

#include "hdr/tex_util.h"
#include "tests/support/hdr_texels.h"
#include "tests/support/registry_guard.h"

class HdrPassTest : public RegistryTest {
protected:
    void TearDown() override;

    // Creates the device and initialises the shared CTexUtil with effectDir current (null:
    // the tree's media/effect). False (with a failure recorded) when either fails.
    bool Start(const char* profile, const char* effectDir = nullptr);
    void Stop();

    bool CanRenderTo(D3DFORMAT format) const;
    bool CanSample(D3DFORMAT format) const;

    IDirect3DDevice9* m_pDevice = nullptr;
    CTexUtil* m_pTexUtil = nullptr;
};

// The names of every device profile, for loops over them.
std::vector<std::string> AllProfiles();

// The tree's TexUtil.fxo without the named techniques (every variant of each), written with its
// include into dir.
void WriteCutDownEffect(const std::string& dir, const std::vector<std::string>& removedTechniques);
