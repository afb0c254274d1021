/*
 * Renders an environment into cube faces, computes an irradiance cube from the same environment,
 * lays both out as crosses and saves them beside a short text that names them. Building the
 * pictures touches no files; WriteLightEnvironment does that first and then writes.
 */
#include "tools/mediagen/light_environment_files.h"

#include "platform/d3dx/d3dx_file_io.h"
#include "content/radiance_writer.h"
#include "tools/mediagen/irradiance.h"

#include <cmath>

LightEnvironmentPictures MakeLightEnvironmentPictures(const Environment& env) {
    LightEnvironmentPictures pictures;
    pictures.environment = RenderEnvironment(env, kEnvironmentFaceSize);
    // The square layout holds floor(log2(4a / 16)) + 1 levels: down to faces of 4 texels.
    const int levels = (int)std::floor(std::log2(4.0 * kEnvironmentFaceSize / 16.0)) + 1;
    // With 256-texel faces the count is log2(64) + 1 = 7 levels: 256, 128, 64, 32, 16, 8 and 4.
    pictures.environmentCross = CrossWithMipChain(BuildMipChain(pictures.environment, levels));
    pictures.irradiance = ComputeIrradiance(env, kIrradianceFaceSize);
    pictures.irradianceCross = VerticalCross(pictures.irradiance);
    return pictures;
}

bool WriteLightEnvironment(const std::string& directory, const LightEnvironmentScene& scene) {
    const LightEnvironmentPictures pictures = MakeLightEnvironmentPictures(scene.build());
    const std::string envName = scene.name + "_env", irrName = scene.name + "_irr";
    auto save = [&](const std::string& name, const FloatPicture& p) {
        return SUCCEEDED(SaveRadiance(directory + "/" + name + ".hdr", p.width, p.height, p.rgb.data()));
    };
    // Both pictures are saved before the .lem file, so a failure here leaves no newly written .lem
    // naming a picture that could not be saved.
    if (!save(envName, pictures.environmentCross) || !save(irrName, pictures.irradianceCross)) return false;
    // The names go in without directory or ".hdr", the environment first and the irradiance
    // second.
    const std::string text = "// " + scene.description + "\n" + envName + "   // environment, with mip chain\n" +
                            irrName + "   // diffuse irradiance\n";
    return SUCCEEDED(ReplaceD3DXFile((directory + "/" + scene.name + ".lem").c_str(), {text.begin(), text.end()}));
}
