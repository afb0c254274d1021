// Writing a light environment: its .lem file and its two Radiance pictures.
//
// What it is for: turning an Environment into "<name>.lem" naming "<name>_env" (a vertical cross
// of 256-texel faces with its mip chain in the square layout, 1024 × 1024) and "<name>_irr" (a
// plain vertical cross of the irradiance, 32-texel faces), as the light-environment loader
// reads them.
// What it is not: the description of any scene (scenes/), nor the loader.
// How it is used: WriteLightEnvironment(dir, scene) for each of LightEnvironmentScenes().
#pragma once

#include "tools/mediagen/scene_shapes.h"

#include <string>

constexpr int kEnvironmentFaceSize = 256;
constexpr int kIrradianceFaceSize = 32;

// The level-0 faces and the two pictures, kept apart from writing so that tests can look at them.
struct LightEnvironmentPictures {
    CubeFaces environment;  // level 0
    FloatPicture environmentCross;  // with its mip chain
    CubeFaces irradiance;
    FloatPicture irradianceCross;
};
LightEnvironmentPictures MakeLightEnvironmentPictures(const Environment& env);

// Writes the .lem file and both pictures into `directory`; false on the first failure.
bool WriteLightEnvironment(const std::string& directory, const LightEnvironmentScene& scene);
