/*
 * Turns rows of float RGB into a Radiance picture, first in memory and then on disk.
 * EncodeRadiance writes the text header and packs each row with EncodeRGBE. For widths the
 * run-length form can express, it then splits the row into four byte planes that pass through
 * AppendComponentRuns in turn; other widths are stored as plain pixels. SaveRadiance checks its
 * arguments and hands the finished bytes to ReplaceD3DXFile.
 */
#include "content/radiance_writer.h"

#include "platform/d3dx/d3dx_file_io.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void EncodeRGBE(BYTE out[4], float red, float green, float blue) {
    red = std::max(red, 0.0f);
    green = std::max(green, 0.0f);
    blue = std::max(blue, 0.0f);
    const float largest = std::max(red, std::max(green, blue));
    // The negated test also sends a NaN in largest to black.
    if (!(largest > 1e-32f)) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    int exponent = 0;
    const float mantissa = std::frexp(largest, &exponent);  // largest = mantissa × 2^exponent
    // This is 2^(8 - exponent), so the largest byte lands in 128 ... 255. For 1.0, frexp gives 0.5
    // and exponent 1, so the pixel stores 128 with exponent byte 129.
    const float scale = mantissa * 256.0f / largest;
    out[0] = (BYTE)std::min(255.0f, red * scale);
    out[1] = (BYTE)std::min(255.0f, green * scale);
    out[2] = (BYTE)std::min(255.0f, blue * scale);
    // Floats from 2^127 up have exponent 128; unclamped, 256 would wrap to 0, which decodes as
    // black.
    out[3] = (BYTE)std::clamp(exponent + 128, 0, 255);
}

namespace {

// One component of a scanline in the separated form: runs of at least four equal bytes become
// (128 + count, byte), everything else literal blocks of at most 128 bytes.
void AppendComponentRuns(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& bytes) {
    const std::size_t n = bytes.size();
    std::size_t pos = 0;
    while (pos < n) {
        // Find the next run of four or more starting at or after pos.
        std::size_t runStart = pos, runLength = 0;
        while (runStart < n) {
            runLength = 1;
            // The cap of 127 keeps the code 128 + count within a byte.
            while (runStart + runLength < n && runLength < 127 && bytes[runStart + runLength] == bytes[runStart])
                ++runLength;
            if (runLength >= 4) break;
            // Shorter runs are left to the literal blocks: 5 5 5 7 7 7 7 becomes 3, 5 5 5, then
            // 132, 7.
            runStart += runLength;
            runLength = 0;
        }
        while (pos < runStart) {
            const std::size_t count = std::min<std::size_t>(128, runStart - pos);
            out.push_back((std::uint8_t)count);
            out.insert(out.end(), bytes.begin() + pos, bytes.begin() + pos + count);
            pos += count;
        }
        if (runLength >= 4) {
            out.push_back((std::uint8_t)(128 + runLength));
            out.push_back(bytes[runStart]);
            pos = runStart + runLength;
        }
    }
}

}  // namespace

std::vector<std::uint8_t> EncodeRadiance(UINT width, UINT height, const float* rgb) {
    char header[128];
    const int headerLength = std::snprintf(header, sizeof header, "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y %u +X %u\n",
                                           height, width);
    std::vector<std::uint8_t> out(header, header + headerLength);
    out.reserve(out.size() + (std::size_t)width * height * 4);

    const bool separated = width >= 8 && width <= 0x7fff;
    std::vector<std::uint8_t> pixels((std::size_t)width * 4);
    std::vector<std::uint8_t> component(width);
    for (UINT y = 0; y < height; ++y) {
        const float* row = rgb + (std::size_t)y * width * 3;
        for (UINT x = 0; x < width; ++x) EncodeRGBE(&pixels[x * 4], row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
        // A flat pixel cannot pass for a 1, 1, 1 repeat code, since a non-black pixel has a byte
        // of at least 128.
        if (!separated) {
            out.insert(out.end(), pixels.begin(), pixels.end());
            continue;
        }
        out.push_back(2);
        out.push_back(2);
        // Width 640 gives 2, 128. The 32767 limit keeps the top bit clear, as the reader requires
        // of a run-length start.
        out.push_back((std::uint8_t)(width >> 8));
        out.push_back((std::uint8_t)(width & 0xff));
        for (int c = 0; c < 4; ++c) {
            for (UINT x = 0; x < width; ++x) component[x] = pixels[x * 4 + c];
            AppendComponentRuns(out, component);
        }
    }
    return out;
}

HRESULT SaveRadiance(const std::string& path, UINT width, UINT height, const float* rgb, std::string* pReason) {
    if (width == 0 || height == 0 || !rgb) return E_INVALIDARG;
    const std::vector<std::uint8_t> bytes = EncodeRadiance(width, height, rgb);
    return ReplaceD3DXFile(path.c_str(), bytes, pReason);
}
