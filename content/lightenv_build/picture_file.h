// Reading an HDR picture file of either kind the importer takes.
//
// What it is for: one entry point for the importer's inputs, which tells OpenEXR files from
// Radiance pictures by their contents (not their names) and hands back float RGB.
// What it is not: a layout detector (source_picture.h) or a writer.
// How it is used: FloatPicture p; std::string error; if (!ReadHdrPicture(path, p, error)) report
// error (one line, naming the file).
#pragma once

#include "content/hdr_image.h"
#include "content/lightenv_build/cube_faces.h"

#include <string>

// `check` (may be null) refuses a shape from the picture's header, before its pixels are decoded.
bool ReadHdrPicture(const std::string& path, FloatPicture& picture, std::string& error,
                    CHDRImage::ShapeCheck check = nullptr);
