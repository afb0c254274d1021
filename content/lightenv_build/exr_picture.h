// OpenEXR pictures read into float RGB for the importer.
//
// What it is for: users' panoramas and face pictures saved as OpenEXR (half or float channels,
// scanline or tiled, any compression the library knows; luminance-only files come out grey).
// The library's exceptions are caught here: a hostile or broken file is one reason, never a
// crash, and sizes are limited before anything is allocated for the pixels.
// What it is not: a writer, nor a reader of deep, multi-part or multi-view data (the first part's
// RGB is read, alpha dropped).
// How it is used: if (IsOpenExrFile(path)) ReadOpenExrPicture(path, picture, error).
#pragma once

#include "content/hdr_image.h"
#include "content/lightenv_build/cube_faces.h"

#include <string>

// The largest picture accepted: each side, and the whole.
constexpr int kMaxExrSide = 32768;
constexpr long long kMaxExrPixels = 1LL << 27;

// Whether the file starts with OpenEXR's magic number (false for files that cannot be read).
bool IsOpenExrFile(const std::string& path);
// The picture, row 0 at the top of the data window, or false with a one-line reason naming the
// file. Values the environment cannot hold (negative, NaN) become 0, infinities the largest half.
// `check` (may be null) refuses a shape from the header, before any pixel is read.
bool ReadOpenExrPicture(const std::string& path, FloatPicture& picture, std::string& error,
                        CHDRImage::ShapeCheck check = nullptr);
