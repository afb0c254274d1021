#include "support/picture_compare.h"

#include "platform/d3dx/image_file.h"
#include "support/scratch_dir.h"

#include <cstdlib>
#include <vector>

namespace {

bool ReadPng(const std::string& path, TextureImage* pImage) {
    const std::vector<unsigned char> bytes = ReadFileBytes(path);
    std::string reason;
    return !bytes.empty() && DecodePicture(bytes.data(), bytes.size(), D3DXIFF_PNG, pImage, &reason);
}

}  // namespace

double MeanPictureDifference(const std::string& pngA, const std::string& pngB) {
    TextureImage a, b;
    if (!ReadPng(pngA, &a) || !ReadPng(pngB, &b) || a.width != b.width || a.height != b.height) return -1;
    const std::vector<BYTE>&p = a.Surface(0, 0), &q = b.Surface(0, 0);
    double sum = 0;
    for (size_t i = 0; i + 3 < p.size(); i += 4)
        for (int c = 0; c < 3; ++c) sum += std::abs((int)p[i + c] - (int)q[i + c]);
    return sum / (3.0 * a.width * a.height);
}
