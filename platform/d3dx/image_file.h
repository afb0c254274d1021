// Pictures read through stb_image (.tga, .png, .bmp, .jpg) and the file-type sniffing of the
// D3DX file functions.
//
// What it is for: "logo.tga", the prepared font texture and users' own pictures, as one-level 2D
// images in D3DFMT_A8R8G8B8 (pictures with alpha) or D3DFMT_X8R8G8B8, row 0 at the top whatever
// the file's origin.
// What it is not: a writer (see image_file_write.h) or a .dds reader (dds_file.h).
// TGA files are checked before stb sees them (header, colour map, every pixel's data present),
// because stb reads missing data as zeros; stb's own checks guard the other types.
#pragma once

#include <cstddef>
#include <string>

#include "platform/d3dx/d3dx9_tex.h"
#include "platform/d3dx/texture_image.h"

// The type by the file's first bytes ("DDS ", "BM", PNG and JPEG signatures); TGA, which has no
// signature, by the name's extension. False when neither tells.
bool IdentifyImageFile(const BYTE* data, std::size_t size, const char* path, D3DXIMAGE_FILEFORMAT* pFormat);

// Size and texture format of a TGA, PNG, BMP or JPG picture without decoding it.
bool ReadPictureInfo(const BYTE* data, std::size_t size, D3DXIMAGE_FILEFORMAT type, UINT* pWidth, UINT* pHeight,
                     D3DFORMAT* pFormat, std::string* pReason);

// Decodes the picture; false with the reason, *pImage untouched.
bool DecodePicture(const BYTE* data, std::size_t size, D3DXIMAGE_FILEFORMAT type, TextureImage* pImage,
                   std::string* pReason);
