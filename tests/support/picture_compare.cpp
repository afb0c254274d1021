/*
 * Decodes PNG files into 32-bit texels and computes averages over them. ReadPicture reorders the
 * texels to RGB for the box measures, while the comparison of two files works on the decoded
 * texels directly. The box measures trust their caller: boxes are half-open, must hold at least
 * one pixel and, except for the detail measure, must lie inside the picture.
 */
#include "tests/support/picture_compare.h"

#include "platform/d3dx/image_file.h"
#include "tests/support/scratch_dir.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

bool ReadPng(const std::string& path, TextureImage* pImage) {
    const std::vector<unsigned char> bytes = ReadFileBytes(path);
    std::string reason;
    // An empty file counts as a failure; the decoder's reason is dropped.
    return !bytes.empty() && DecodePicture(bytes.data(), bytes.size(), D3DXIFF_PNG, pImage, &reason);
}

}  // namespace

Picture ReadPicture(const std::string& path) {
    Picture p;
    TextureImage image;
    if (!ReadPng(path, &image)) return p;
    p.width = (int)image.width;
    p.height = (int)image.height;
    // 32-bit texels, bytes blue, green, red, alpha.
    const std::vector<BYTE>& texels = image.Surface(0, 0);
    for (size_t i = 0; i + 3 < texels.size(); i += 4)
        p.rgb.insert(p.rgb.end(), {texels[i + 2], texels[i + 1], texels[i]});
    return p;
}

double Picture::Mean(int x0, int y0, int x1, int y1) const {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c) sum += rgb[3 * (y * width + x) + c];
    return sum / (3.0 * (x1 - x0) * (y1 - y0));
}

double Picture::Luma(int x, int y) const {
    const unsigned char* p = &rgb[3 * (size_t(y) * width + x)];
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
}

double Picture::MeanLuma(int x0, int y0, int x1, int y1) const {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += Luma(x, y);
    return sum / (double(x1 - x0) * (y1 - y0));
}

double Picture::DetailEnergy(int x0, int y0, int x1, int y1) const {
    // The Laplacian reads all four neighbours, so the border pixels are left out; the divisor
    // below uses the clamped box.
    x0 = std::max(x0, 1), y0 = std::max(y0, 1), x1 = std::min(x1, width - 1), y1 = std::min(y1, height - 1);
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // The weights sum to zero, so flat areas and even ramps give 0. One pixel 10 levels
            // above a flat ground adds 40² for itself and 10² for each neighbour, 2000 in all.
            const double l = 4 * Luma(x, y) - Luma(x - 1, y) - Luma(x + 1, y) - Luma(x, y - 1) - Luma(x, y + 1);
            sum += l * l;
        }
    return sum / (double(x1 - x0) * (y1 - y0));
}

double MeanPictureDifference(const std::string& pngA, const std::string& pngB) {
    TextureImage a, b;
    // A real mean cannot be negative, so -1 stays distinct from any result.
    if (!ReadPng(pngA, &a) || !ReadPng(pngB, &b) || a.width != b.width || a.height != b.height) return -1;
    const std::vector<BYTE>&p = a.Surface(0, 0), &q = b.Surface(0, 0);
    double sum = 0;
    // Skips the fourth byte, alpha. The channel order does not matter, as both pictures share it.
    for (size_t i = 0; i + 3 < p.size(); i += 4)
        for (int c = 0; c < 3; ++c) sum += std::abs((int)p[i + c] - (int)q[i + c]);
    return sum / (3.0 * a.width * a.height);
}
