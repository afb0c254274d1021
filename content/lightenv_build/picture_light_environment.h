// A user's HDR picture turned into a light environment, by the importer tool and by the program.
//
// What it is for: the one conversion `glimmerfall-tool make-lem` and the program share: a
// panorama (latitude-longitude, vertical or horizontal cross; Radiance or OpenEXR, told apart by
// content) sampled into the environment faces with a box filter wide enough that every source
// texel counts, its mip chain and irradiance, written as a .lem file with its two Radiance
// pictures. The program keeps its conversions in the user's data directory
// ($XDG_DATA_HOME/glimmerfall/LightEnvironments), named after the picture's path, size and
// modification time, so a picture is converted once and again only when it changes.
// What it is not: the loader of the result (content/light_environment.h reads the .lem file).
// How it is used: std::string lem, error; bool made;
// if (LightEnvironmentForPicture(path, &lem, &made, &error)) load lem as any .lem file.
#pragma once

#include "content/lightenv_build/light_environment_files.h"
#include "content/lightenv_build/source_picture.h"

#include <string>

// Whether the file's extension (any letter case) names an HDR picture: .hdr, .pic or .exr.
bool IsHdrPictureFile(const std::string& path);

// Samples per environment texel (each way) for faces of `faceSize` texels: enough that every
// source texel under a face texel counts, 2 ... 16.
int PictureSamplesPerTexel(const SourcePicture& sampler, int faceSize);
// The light environment's pictures from an attached panorama.
LightEnvironmentPictures MakePicturesFromSource(const SourcePicture& sampler, int faceSize, int samples,
                                                const ProgressFunction& progress = {});

// The .lem file converted from the picture, made now (*pMade true) unless a conversion of the
// same picture (path, size, modification time) is there already. False with a one-line reason
// naming the picture when it cannot be read, has no layout the importer knows, or the result
// cannot be written.
bool LightEnvironmentForPicture(const std::string& picturePath, std::string* pLemPath, bool* pMade,
                                std::string* pError);
