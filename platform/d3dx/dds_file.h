// The .dds file format for the uncompressed 2D and cube textures this program reads and writes.
//
// What it is for: light-environment caches (cube maps with mip chains), "marble.dds" and test
// fixtures. Formats: A8R8G8B8, X8R8G8B8 and A8B8G8R8 (by their RGB masks), A4R4G4B4, A8, and the
// numeric FourCC codes 36 (A16B16G16R16), 113 (A16B16G16R16F) and 116 (A32B32G32R32F).
// What it is not: block-compressed, volume or DX10-header files; those are refused with a reason.
// How it is used: ParseDds on a file's bytes gives a TextureImage; EncodeDds gives the bytes of one.
// A cube file holds its faces in the order +X, -X, +Y, -Y, +Z, -Z, each with its whole mip chain.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/d3dx/texture_image.h"

// The file in memory is treated as hostile: magic, header sizes, dimensions, mip count, cube
// faces and every surface's extent are checked before anything is read or allocated. False with
// the reason when the file is refused; *pImage is then left untouched.
bool ParseDds(const BYTE* data, std::size_t size, TextureImage* pImage, std::string* pReason);

// The file bytes of an image; false with the reason for a format the file cannot hold.
bool EncodeDds(const TextureImage& image, std::vector<BYTE>* pBytes, std::string* pReason);
