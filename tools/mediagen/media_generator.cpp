/*
 * Produces the media one group after another: sphere meshes, marble, font texture and logo, then a
 * light environment for each catalogue entry. The first failure prints its reason and ends the
 * run; files written up to then stay in the directory. Each step builds its data in memory and
 * passes it to a writer, and the only thing shared between steps is the font face, used for both
 * the atlas and the logo.
 */
#include "tools/mediagen/media_generator.h"

#include "content/lightenv_build/light_environment_files.h"
#include "platform/d3dx/d3dx_file_io.h"
#include "platform/d3dx/dds_file.h"
#include "tools/mediagen/font_atlas.h"
#include "tools/mediagen/logo.h"
#include "tools/mediagen/marble.h"
#include "tools/mediagen/scene_shapes.h"
#include "tools/mediagen/sphere_mesh.h"
#include "tools/mediagen/tga_writer.h"

#include <cstdio>

namespace {

constexpr const char* kFontFamily = "Liberation Sans";
constexpr const char* kFontTextureName = "HGPSEKPOP_192_512x512";

// Returns false in every case, so that a caller can report and give up in a single return
// statement.
bool Fail(const std::string& what) {
    std::fprintf(stderr, "make-media: %s\n", what.c_str());
    return false;
}

bool WriteSpheres(const std::string& dir) {
    const SphereMesh model = GeodesicSphere(4);
    SphereMesh sky = LatLongSphere(64, 32);
    // Has to happen before the mesh is saved, so that the file holds the inverted sphere; the
    // model sphere is written as built.
    TurnInsideOut(sky);
    if (FAILED(SavePVI(dir + "/sphere4.pvi", PviDesc(model)))) return Fail("cannot write sphere4.pvi");
    if (FAILED(SavePVI(dir + "/sphere_rv_4k.pvi", PviDesc(sky)))) return Fail("cannot write sphere_rv_4k.pvi");
    return true;
}

bool WriteMarble(const std::string& dir) {
    std::vector<BYTE> bytes;
    std::string reason;
    // Encoding and writing fail separately: the encoder supplies its own reason, while a failed
    // write is reported by file name only.
    if (!EncodeDds(MakeMarbleTexture(256), &bytes, &reason)) return Fail("marble.dds: " + reason);
    if (FAILED(ReplaceD3DXFile((dir + "/marble.dds").c_str(), bytes))) return Fail("cannot write marble.dds");
    return true;
}

bool WriteFontAndLogo(const std::string& dir) {
    FontFace face;
    std::string error;
    if (!face.Open(kFontFamily, true, error)) return Fail(error);
    FontAtlas atlas;
    if (!BuildFontAtlas(face, atlas, error)) return Fail(error);
    if (!SaveFontAtlas(dir + "/" + kFontTextureName, atlas)) return Fail("cannot write the font texture");
    std::vector<std::uint8_t> logo;
    // RenderLogo sets its own pixel size, so whatever size the atlas left in the face does not
    // matter here.
    if (!RenderLogo(face, logo, error)) return Fail(error);
    if (!SaveTga(dir + "/logo.tga", kLogoWidth, kLogoHeight, logo.data())) return Fail("cannot write logo.tga");
    return true;
}

}  // namespace

bool GenerateDefaultMedia(const std::string& directory, bool verbose) {
    auto step = [&](const char* what) {
        if (verbose) std::printf("make-media: %s\n", what);
        // Flushed at once so that a step's name shows before its work begins, even when the output
        // goes to a pipe.
        std::fflush(stdout);
    };
    step("spheres");
    // The helpers have already printed their reason through Fail, so nothing is added here.
    if (!WriteSpheres(directory)) return false;
    step("marble, font texture and logo");
    if (!WriteMarble(directory) || !WriteFontAndLogo(directory)) return false;
    for (const LightEnvironmentScene& scene : LightEnvironmentScenes()) {
        // The joined string lives until the end of this statement, which covers the whole call
        // that uses its pointer.
        step(("light environment " + scene.name).c_str());
        const LightEnvironmentPictures pictures = MakeLightEnvironmentPictures(scene.build());
        if (!WriteLightEnvironment(directory + "/" + scene.name + ".lem", scene.name, scene.description, pictures))
            return Fail("cannot write light environment " + scene.name);
    }
    return true;
}
