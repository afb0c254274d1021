/*
 * Turns an environment into its two pictures, then writes them together with the text file that
 * names them. Making and writing are separate steps joined only by LightEnvironmentPictures, and
 * the writer uses just the two crosses from it.
 */
#include "content/lightenv_build/light_environment_files.h"

#include "content/lightenv_build/irradiance.h"
#include "content/radiance_writer.h"
#include "platform/d3dx/d3dx_file_io.h"

#include <cmath>

LightEnvironmentPictures MakeLightEnvironmentPictures(const Environment& env, int faceSize, int samples,
                                                      const ProgressFunction& progress) {
    LightEnvironmentPictures pictures;
    // Progress reaches 1 when the background is done; the lights, mip chain and irradiance still
    // follow without further calls.
    pictures.environment = RenderEnvironment(env, faceSize, samples, progress);
    // The square layout holds floor(log2(4a / 16)) + 1 levels: down to faces of 4 texels.
    const int levels = (int)std::floor(std::log2(4.0 * faceSize / 16.0)) + 1;
    // 256-texel faces give log2(64) + 1 = 7 levels: 256, 128, 64, 32, 16, 8 and 4.
    pictures.environmentCross = CrossWithMipChain(BuildMipChain(pictures.environment, levels));
    // Works from `env` itself, not from the rendered faces, so `faceSize` and `samples` do not
    // affect the irradiance.
    pictures.irradiance = ComputeIrradiance(env, kIrradianceFaceSize);
    pictures.irradianceCross = VerticalCross(pictures.irradiance);
    return pictures;
}

bool WriteLightEnvironment(const std::string& lemPath, const std::string& pictureName, const std::string& comment,
                           const LightEnvironmentPictures& pictures, std::string* pReason) {
    // Only '/' counts as a separator: "media/grace.lem" gives "media", and a bare "grace.lem"
    // gives ".".
    const std::size_t slash = lemPath.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : lemPath.substr(0, slash);
    const std::string envName = pictureName + "_env", irrName = pictureName + "_irr";
    // The names go in without directory or ".hdr". `comment` must be a single line, since only its
    // first line gets the comment mark.
    const std::string text = "// " + comment + "\n" + envName + "   // environment, with mip chain\n" + irrName +
                             "   // diffuse irradiance\n";
    const FloatPicture& env = pictures.environmentCross;
    const FloatPicture& irr = pictures.irradianceCross;
    // All three or none: the previous light environment of that name stays whole on failure.
    return SUCCEEDED(ReplaceD3DXFiles(
        {
            {directory + "/" + envName + ".hdr", EncodeRadiance(env.width, env.height, env.rgb.data())},
            {directory + "/" + irrName + ".hdr", EncodeRadiance(irr.width, irr.height, irr.rgb.data())},
            {lemPath, {text.begin(), text.end()}},
        },
        pReason));
}
