#include "content/lightenv_build/exr_picture.h"

#include <ImfHeader.h>
#include <ImfRgbaFile.h>

#include "platform/os/file_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <new>

namespace {

// Rows read per call, so that only a band of half pixels is held beside the float picture.
constexpr int kBandRows = 64;
constexpr float kHalfMax = 65504.0f;

float Sanitised(float v) {
    if (std::isnan(v) || v <= 0.0f) return 0.0f;
    return std::min(v, kHalfMax);
}

}  // namespace

bool IsOpenExrFile(const std::string& path) {
    unsigned char magic[4] = {};
    std::string why;
    std::FILE* f = OsOpenRegularFile(path.c_str(), &why);
    if (!f) return false;
    const bool whole = std::fread(magic, 1, 4, f) == 4;
    std::fclose(f);
    return whole && magic[0] == 0x76 && magic[1] == 0x2f && magic[2] == 0x31 && magic[3] == 0x01;
}

bool ReadOpenExrPicture(const std::string& path, FloatPicture& picture, std::string& error,
                        CHDRImage::ShapeCheck check) {
    try {
        // The library checks these while reading the header, before it allocates line or tile
        // buffers from the sizes a file claims.
        Imf::Header::setMaxImageSize(kMaxExrSide, kMaxExrSide);
        Imf::Header::setMaxTileSize(4096, 4096);
        Imf::RgbaInputFile file(path.c_str());
        const Imath::Box2i window = file.dataWindow();
        const long long width = (long long)window.max.x - window.min.x + 1;
        const long long height = (long long)window.max.y - window.min.y + 1;
        if (width < 1 || height < 1 || width > kMaxExrSide || height > kMaxExrSide || width * height > kMaxExrPixels) {
            error = path + ": picture size " + std::to_string(width) + " x " + std::to_string(height) +
                    " is empty or too large";
            return false;
        }
        if (const char* refused = check ? check((UINT)width, (UINT)height) : nullptr) {
            error = path + ": " + std::to_string(width) + " x " + std::to_string(height) + ": " + refused;
            return false;
        }
        FloatPicture result;
        result.width = (int)width;
        result.height = (int)height;
        // The picture grows band by band as its pixels arrive, so a small file that claims a
        // large picture fails at its first missing block instead of after a large allocation.
        std::vector<Imf::Rgba> band((std::size_t)width * kBandRows);
        for (int top = window.min.y; top <= window.max.y; top += kBandRows) {
            const int bottom = std::min(top + kBandRows - 1, window.max.y);
            file.setFrameBuffer(Imf::ComputeBasePointer(band.data(), Imath::V2i(window.min.x, top), width), 1,
                                (std::size_t)width);
            file.readPixels(top, bottom);
            for (std::size_t i = 0, n = (std::size_t)(bottom - top + 1) * width; i < n; ++i)
                result.rgb.insert(result.rgb.end(), {Sanitised(band[i].r), Sanitised(band[i].g), Sanitised(band[i].b)});
        }
        picture = std::move(result);
        return true;
    } catch (const std::bad_alloc&) {
        error = path + ": not enough memory for the picture";
    } catch (const std::exception& e) {
        std::string reason = e.what();
        std::replace(reason.begin(), reason.end(), '\n', ' ');
        error = path + ": " + reason;
    }
    return false;
}
