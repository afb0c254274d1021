// Pictures written through stb_image_write: 24-bit .bmp (bottom-up rows, as the format stores
// them) and 8-bit .png, from one surface of a TextureImage in any format pixel_format.h handles.
#pragma once

#include <string>
#include <vector>

#include "platform/d3dx/texture_image.h"

bool EncodeBmp24(const TextureImage& image, std::vector<BYTE>* pBytes, std::string* pReason);
// RGBA when the format has alpha, else RGB.
bool EncodePng(const TextureImage& image, std::vector<BYTE>* pBytes, std::string* pReason);
