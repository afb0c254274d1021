/*
 * Encodes RGBA pixels as an uncompressed TGA in memory, then saves the result to disk.
 */
#include "tools/mediagen/tga_writer.h"

#include "platform/d3dx/d3dx_file_io.h"

std::vector<std::uint8_t> EncodeTga(int width, int height, const std::uint8_t* rgba) {
    std::vector<std::uint8_t> out(18, 0);
    out[2] = 2;  // uncompressed true colour
    // Sizes are stored low byte first in 16 bits, so each side is limited to 65535: a width of 300
    // becomes 44, 1.
    out[12] = (std::uint8_t)(width & 0xff);
    out[13] = (std::uint8_t)(width >> 8);
    out[14] = (std::uint8_t)(height & 0xff);
    out[15] = (std::uint8_t)(height >> 8);
    out[16] = 32;
    out[17] = 0x28;  // 8 alpha bits, rows stored top first
    out.reserve(out.size() + (std::size_t)width * height * 4);
    for (std::size_t i = 0; i < (std::size_t)width * height; ++i)
        out.insert(out.end(), {rgba[i * 4 + 2], rgba[i * 4 + 1], rgba[i * 4], rgba[i * 4 + 3]});
    return out;
}

bool SaveTga(const std::string& path, int width, int height, const std::uint8_t* rgba) {
    const std::vector<std::uint8_t> bytes = EncodeTga(width, height, rgba);
    // False means the file could not be written.
    return SUCCEEDED(ReplaceD3DXFile(path.c_str(), bytes));
}
