#include "content/lightenv_build/exr_picture.h"

#include <ImfHeader.h>
#include <ImfRgbaFile.h>

#include "platform/os/file_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>

namespace {
constexpr std::uintmax_t kMaxExrPixelsPerFileByte = 516;

// Rows read per call, so that only a band of half pixels is held beside the float picture.
constexpr int kBandRows = 64;
constexpr float kHalfMax = 65504.0f;

float Sanitised(float v) {
    if (std::isnan(v) || v <= 0.0f) return 0.0f;
    return std::min(v, kHalfMax);
}

// Whether every header attribute's declared size fits in the file: the library allocates an
// attribute of the size a file claims before it finds the file too short.
bool ExrAttributesFitFile(const std::string& path, std::string* pReason) {
    std::string why;
    std::FILE* f = OsOpenRegularFile(path.c_str(), &why);
    if (!f) return *pReason = why, false;
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
    unsigned char start[8] = {};
    bool ok = !sizeError && std::fread(start, 1, 8, f) == 8;
    const bool multipart = (start[5] & 0x10) != 0;
    // Attributes: name, type name (each up to 255 characters and a zero), a 4-byte size, the
    // value. An empty name ends a header; a multi-part file ends its headers with an empty one.
    auto readName = [f](std::string* name) {
        name->clear();
        for (int c; (c = std::fgetc(f)) != 0;) {
            if (c == EOF || name->size() >= 255) return false;
            name->push_back((char)c);
        }
        return true;
    };
    std::string name, type;
    for (bool headerStart = true; ok;) {
        if (!(ok = readName(&name))) break;
        if (name.empty()) {
            if (!multipart || headerStart) break;
            headerStart = true;
            continue;
        }
        headerStart = false;
        unsigned char bytes[4];
        if (!(ok = readName(&type) && std::fread(bytes, 1, 4, f) == 4)) break;
        const long long declared = (long long)(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                               (std::uint32_t)bytes[3] << 24);
        const long at = std::ftell(f);
        if (declared < 0 || at < 0 || (std::uintmax_t)declared > size - (std::uintmax_t)at) {
            *pReason = "a header attribute claims more bytes than the file holds";
            std::fclose(f);
            return false;
        }
        ok = std::fseek(f, (long)declared, SEEK_CUR) == 0;
    }
    std::fclose(f);
    if (!ok) *pReason = "its header is cut short";
    return ok;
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
    std::string headerReason;
    if (!ExrAttributesFitFile(path, &headerReason)) {
        error = path + ": not an OpenEXR picture the importer can read: " + headerReason;
        return false;
    }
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
        // Even a picture of one colour takes a byte of the file for every few hundred pixels (a
        // 2-byte value a channel, deflated at most about 1032 to 1); a header claiming more is
        // refused before the library allocates line buffers for it.
        std::error_code sizeError;
        const std::uintmax_t fileBytes = std::filesystem::file_size(path, sizeError);
        if (sizeError || (std::uintmax_t)(width * height) > kMaxExrPixelsPerFileByte * fileBytes) {
            error = path + ": picture size " + std::to_string(width) + " x " + std::to_string(height) +
                    " is more than the file's " + std::to_string(sizeError ? 0 : fileBytes) + " bytes can hold";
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
