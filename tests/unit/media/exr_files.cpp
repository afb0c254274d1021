/*
 * Writes a FloatPicture as an OpenEXR file in one of three storage forms. Full floats go through
 * the general OutputFile with a channel list and one slice per channel; the half kinds are first
 * converted to Rgba pixels and then written as scan lines or as 16 x 16 tiles.
 */
#include "tests/unit/media/exr_files.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfOutputFile.h>
#include <ImfRgbaFile.h>
#include <ImfTiledRgbaFile.h>

#include <vector>

void WriteExr(const std::string& path, const FloatPicture& picture, ExrKind kind, int originX, int originY) {
    const int w = picture.width, h = picture.height;
    const Imath::Box2i window(Imath::V2i(originX, originY), Imath::V2i(originX + w - 1, originY + h - 1));
    const Imath::Box2i display(Imath::V2i(0, 0), Imath::V2i(originX + w - 1, originY + h - 1));
    if (kind == ExrKind::ScanlineFloat) {
        Imf::Header header(display, window);
        const char* names[3] = {"R", "G", "B"};
        for (const char* name : names) header.channels().insert(name, Imf::Channel(Imf::FLOAT));
        Imf::OutputFile file(path.c_str(), header);
        Imf::FrameBuffer frame;
        // The library addresses pixels by their absolute window coordinates, so the base is moved
        // back by the origin. For width 37 and origin (5, -3) that is (-111 + 5) * 3 = -318
        // floats, and pixel (5, -3) lands on the first value.
        const float* base = picture.rgb.data() - ((std::ptrdiff_t)originY * w + originX) * 3;
        for (int c = 0; c < 3; ++c)
            frame.insert(names[c], Imf::Slice(Imf::FLOAT, (char*)(base + c), 3 * sizeof(float), 3 * sizeof(float) * w));
        file.setFrameBuffer(frame);
        file.writePixels(h);
        return;
    }
    std::vector<Imf::Rgba> pixels((std::size_t)w * h);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = Imf::Rgba(picture.rgb[3 * i], picture.rgb[3 * i + 1], picture.rgb[3 * i + 2], 1.0f);
    const Imf::Rgba* base = Imf::ComputeBasePointer(pixels.data(), window);
    if (kind == ExrKind::ScanlineHalf) {
        Imf::RgbaOutputFile file(path.c_str(), display, window, Imf::WRITE_RGBA, 1, Imath::V2f(0, 0), 1,
                                 Imf::INCREASING_Y, Imf::PIZ_COMPRESSION);
        file.setFrameBuffer(base, 1, w);
        file.writePixels(h);
    } else {
        Imf::TiledRgbaOutputFile file(path.c_str(), 16, 16, Imf::ONE_LEVEL, Imf::ROUND_DOWN, display, window,
                                      Imf::WRITE_RGBA, 1, Imath::V2f(0, 0), 1, Imf::INCREASING_Y, Imf::ZIP_COMPRESSION);
        file.setFrameBuffer(base, 1, w);
        // Both tile ranges include their last index: a 37 x 21 picture has 3 x 2 tiles, 0 to 2 and
        // 0 to 1.
        file.writeTiles(0, file.numXTiles() - 1, 0, file.numYTiles() - 1);
    }
}
