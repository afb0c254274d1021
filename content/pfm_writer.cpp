/*
 * Turns float RGB pixels into portable float map bytes in memory, and saves them by handing the
 * finished bytes to ReplaceD3DXFile, so encoding itself does no file work.
 */
#include "content/pfm_writer.h"

#include <cstring>

#include "platform/d3dx/d3dx_file_io.h"

std::vector<std::uint8_t> EncodePfm(UINT width, UINT height, const float* rgb) {
    const std::string header = "PF\n" + std::to_string(width) + " " + std::to_string(height) + "\n-1.0\n";
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    bytes.reserve(bytes.size() + size_t(width) * height * 12);
    // Testing before the decrement makes the unsigned loop run from height - 1 down to 0, and not
    // at all when height is 0.
    for (UINT row = height; row-- > 0;) {
        const float* p = rgb + size_t(row) * width * 3;
        for (size_t i = 0; i < size_t(width) * 3; ++i) {
            std::uint32_t bits;
            std::memcpy(&bits, &p[i], sizeof bits);
            for (int b = 0; b < 4; ++b) bytes.push_back(std::uint8_t(bits >> (8 * b)));  // little-endian
        }
    }
    return bytes;
}

HRESULT SavePfm(const std::string& path, UINT width, UINT height, const float* rgb, std::string* pReason) {
    if (width == 0 || height == 0 || !rgb) return E_INVALIDARG;
    return ReplaceD3DXFile(path.c_str(), EncodePfm(width, height, rgb), pReason);
}
