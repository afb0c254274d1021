// Uncompressed 32-bit TGA pictures with alpha, for the logo and the prepared font texture.
//
// What it is for: writing pictures the program's TGA reader (stb through the D3DX subset)
// loads: type 2, 32 bits per pixel in B, G, R, A order, 8 alpha bits, top-left origin.
// What it is not: a reader, or a writer of any other TGA variant.
// How it is used: SaveTga(path, width, height, rgba) with width × height × 4 bytes R, G, B, A,
// row 0 at the top.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::vector<std::uint8_t> EncodeTga(int width, int height, const std::uint8_t* rgba);
bool SaveTga(const std::string& path, int width, int height, const std::uint8_t* rgba);
