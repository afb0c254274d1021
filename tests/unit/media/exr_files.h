// Test support: small OpenEXR files written with the library the importer reads them with.
#pragma once

#include "content/lightenv_build/cube_faces.h"

#include <string>

enum class ExrKind { ScanlineHalf, TiledHalf, ScanlineFloat };

// Writes the picture (alpha 1) with its data window starting at (originX, originY); throws what
// the library throws.
void WriteExr(const std::string& path, const FloatPicture& picture, ExrKind kind, int originX = 0, int originY = 0);
