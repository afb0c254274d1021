// Writing a light environment: its .lem file and its two Radiance pictures.
//
// What it is for: turning an Environment into "<name>.lem" naming "<name>_env" (a vertical cross
// with its mip chain in the square layout: 256-texel faces make a 1024 × 1024 picture) and
// "<name>_irr" (a plain vertical cross of the irradiance, 32-texel faces), as the
// light-environment loader reads them. Used by the default media and by the importer.
// What it is not: the description of any scene (scenes/), nor the loader.
// How it is used: WriteLightEnvironment("media/grace.lem", "grace", comment,
// MakeLightEnvironmentPictures(env)).
#pragma once

#include "content/lightenv_build/environment.h"

#include <string>

constexpr int kEnvironmentFaceSize = 256;
constexpr int kIrradianceFaceSize = 32;

// The level-0 faces and the two pictures, kept apart from writing so that tests can look at them.
struct LightEnvironmentPictures {
    CubeFaces environment;          // level 0
    FloatPicture environmentCross;  // with its mip chain
    CubeFaces irradiance;
    FloatPicture irradianceCross;
};
// `samples` × `samples` background samples per environment texel (more for detailed sources);
// `progress` hears how much of the environment's level 0, by far the longest part, is done.
LightEnvironmentPictures MakeLightEnvironmentPictures(const Environment& env, int faceSize = kEnvironmentFaceSize,
                                                      int samples = 2, const ProgressFunction& progress = {});

// Writes both pictures (`pictureName` + "_env.hdr" and "_irr.hdr", beside the .lem file) and the
// .lem file naming them, all three or none: on failure (false, with the reason in *pReason when
// given: "cannot write \"PATH\": why") any previous files of those names are left as they were
// and nothing half-written remains.
bool WriteLightEnvironment(const std::string& lemPath, const std::string& pictureName, const std::string& comment,
                           const LightEnvironmentPictures& pictures, std::string* pReason = nullptr);
