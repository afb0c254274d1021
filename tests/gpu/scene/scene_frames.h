// Helpers of the scene tests: the application headless on a small fixed scene (seeded orbits,
// fixed frame step, no overlay), its last frame as a picture, and the measures the tests compare.
#pragma once

#include <string>
#include <vector>

#include "app/my_d3d_application.h"
#include "tests/support/picture_compare.h"
#include "tests/support/registry_guard.h"
#include "tests/support/scratch_dir.h"

// The index of a material of the table by its name (exact), -1 when there is none.
int MaterialIndex(const char* pszName);

// The application with its lens open to the tests.
class CSceneApp : public CMyD3DApplication {
public:
    CExposureLens& Lens() { return m_Lens; }
    LRESULT Command(UINT uId) { return SendMessage(WM_COMMAND, uId, 0); }
};

class SceneTest : public RegistryTest {
protected:
    // width x height, seed 7, still camera, no demonstration, no overlay, glare and depth of
    // field off, the default material, multisample and model.
    static COMMANDLINE FixedScene(unsigned width, unsigned height);
    // Headless with a fixed frame step.
    HRESULT Start(CSceneApp& app, const COMMANDLINE& cl, double fFrameStep = 0.05);
    // The back buffer after the last frame; saved at `path`, or in the scratch directory.
    Picture Shoot(CSceneApp& app, std::string path = "");

    ScratchDir m_dir;
};
