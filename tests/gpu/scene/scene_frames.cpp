/*
 * Start applies the command line and the frame step before Create, so both are in place when the
 * application is built. Shoot gets its picture by way of a PNG file on disk.
 */
#include "tests/gpu/scene/scene_frames.h"

#include <algorithm>
#include <cstring>

#include "app/material_table.h"
#include "platform/d3dx/image_file.h"

int MaterialIndex(const char* pszName) {
    for (int i = 0; i < MATERIAL_COUNT; ++i)
        if (std::strcmp(g_aMaterialDef[i].pszName, pszName) == 0) return i;
    return -1;
}

COMMANDLINE SceneTest::FixedScene(unsigned width, unsigned height) {
    COMMANDLINE cl;
    cl.bHeadless = true;
    cl.nWidth = width;
    cl.nHeight = height;
    cl.nSeed = 7;
    cl.bStill = cl.bNoAutoDemo = cl.bNoOverlay = true;
    cl.nGlareType = 0;
    cl.nDofType = 0;
    return cl;
}

HRESULT SceneTest::Start(CSceneApp& app, const COMMANDLINE& cl, double fFrameStep) {
    app.ApplyCommandLine(cl);
    app.SetHeadlessRun(0, fFrameStep);
    return app.Create(nullptr);
}

Picture SceneTest::Shoot(CSceneApp& app, std::string path) {
    if (path.empty()) path = m_dir.File("frame.png");
    // A failed save comes back as a default-constructed Picture, not as an error code.
    if (FAILED(app.SaveScreenshot(path.c_str()))) return Picture();
    return ReadPicture(path);
}
