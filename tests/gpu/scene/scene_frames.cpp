#include "scene_frames.h"

#include <algorithm>
#include <cstring>

#include "app/material_table.h"
#include "platform/d3dx/image_file.h"

double Picture::Luma(int x, int y) const {
    const unsigned char* p = &rgb[3 * (size_t(y) * width + x)];
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
}

double Picture::MeanLuma(int x0, int y0, int x1, int y1) const {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += Luma(x, y);
    return sum / (double(x1 - x0) * (y1 - y0));
}

double Picture::DetailEnergy(int x0, int y0, int x1, int y1) const {
    x0 = std::max(x0, 1), y0 = std::max(y0, 1), x1 = std::min(x1, width - 1), y1 = std::min(y1, height - 1);
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const double l = 4 * Luma(x, y) - Luma(x - 1, y) - Luma(x + 1, y) - Luma(x, y - 1) - Luma(x, y + 1);
            sum += l * l;
        }
    return sum / (double(x1 - x0) * (y1 - y0));
}

Picture ReadPicture(const std::string& path) {
    Picture p;
    const std::vector<unsigned char> bytes = ReadFileBytes(path);
    TextureImage image;
    std::string reason;
    if (bytes.empty() || !DecodePicture(bytes.data(), bytes.size(), D3DXIFF_PNG, &image, &reason)) return p;
    p.width = (int)image.width;
    p.height = (int)image.height;
    // 32-bit texels, bytes blue, green, red, alpha.
    const std::vector<BYTE>& texels = image.Surface(0, 0);
    for (size_t i = 0; i + 3 < texels.size(); i += 4)
        p.rgb.insert(p.rgb.end(), {texels[i + 2], texels[i + 1], texels[i]});
    return p;
}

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
    cl.bStill = cl.bNoDemo = cl.bNoOverlay = true;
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
    if (FAILED(app.SaveScreenshot(path.c_str()))) return Picture();
    return ReadPicture(path);
}
