/*
 * Moves pictures between files and interleaved float RGB arrays. ReadGlarePicture tries OpenEXR,
 * then PFM, and hands whatever is left to the Radiance path, which places its pixels by the axes
 * that RadianceAxesOf takes from the resolution line. WriteLinearPicture picks an encoder by the
 * same lower-cased extension that OutputKindOf sorts into display and linear outputs. Nothing is
 * kept between calls; LastDebugReason reads the shared debug output, so its callers clear that
 * first.
 */
#include "tools/glare/glare_pictures.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfOutputFile.h>
#include <ImfStdIO.h>

#include <cctype>
#include <cstdio>
#include <exception>
#include <new>

#include "content/lightenv_build/exr_picture.h"
#include "content/pfm_reader.h"
#include "content/pfm_writer.h"
#include "content/radiance_reader.h"
#include "content/radiance_writer.h"
#include "content/rgbe.h"
#include "platform/d3dx/d3dx_file_io.h"
#include "platform/os/debug_output.h"

namespace {

// A dot counts only after the last slash: "out.d/Shot.HDR" gives ".hdr", while "out.d/shot" gives
// an empty string.
std::string LowerExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/'), dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot);
    // The cast matters because tolower is undefined for the negative values a signed char can
    // hold.
    for (char& c : ext) c = (char)std::tolower((unsigned char)c);
    return ext;
}

bool ReadRadiance(const std::string& path, const std::vector<BYTE>& bytes, FloatPicture& picture, std::string& error) {
    RADIANCEINFO info;
    const char* reason = nullptr;
    if (FAILED(ParseRadianceHeader(bytes.data(), bytes.size(), &info, &reason))) {
        error = path + ": " + reason;
        return false;
    }
    const RadianceAxes axes = RadianceAxesOf(info.resolutionLine);
    const UINT n = info.scanlineLength, count = info.scanlineCount;
    // Decoded into a local picture, so the caller's one is untouched unless the last scanline
    // succeeds.
    FloatPicture result;
    // With X first each scanline is a column: for "+X 640 +Y 480" the count is 640 and the length
    // 480, so the picture is 640 wide and 480 high.
    result.width = int(axes.bColumns ? count : n);
    result.height = int(axes.bColumns ? n : count);
    std::vector<BYTE> rgbe;
    try {
        result.rgb.resize((size_t)n * count * 3);
        rgbe.resize((size_t)n * 4);
    } catch (const std::bad_alloc&) {
        error = path + ": the picture does not fit in memory";
        return false;
    }
    // One cursor runs through the whole pixel block, so scanlines must be decoded in file order
    // whatever their place in the picture.
    RadianceCursor cursor = {bytes.data() + info.pixelOffset, bytes.data() + bytes.size()};
    for (UINT s = 0; s < count; ++s) {
        if (DecodeRadianceScanline(&cursor, n, rgbe.data(), &reason) == RADIANCE_SCANLINE_FAILED) {
            error = path + ": scanline " + std::to_string(s) + " of " + std::to_string(count) + ": " + reason;
            return false;
        }
        for (UINT i = 0; i < n; ++i) {
            UINT x = axes.bColumns ? s : i, y = axes.bColumns ? i : s;
            // Flips are applied after the column swap and so count in picture coordinates: at
            // width 640, x = 0 becomes 639.
            if (axes.bFlipX) x = UINT(result.width) - 1 - x;
            if (axes.bFlipY) y = UINT(result.height) - 1 - y;
            DecodeRGBE(&result.rgb[((size_t)y * result.width + x) * 3], &rgbe[(size_t)i * 4]);
        }
    }
    picture = std::move(result);
    return true;
}

// Float RGB, ZIP-compressed, encoded in memory and written like every other file.
bool WriteOpenExr(const std::string& path, int width, int height, const std::vector<float>& rgb, std::string& error) {
    // Declared outside the try block because the OutputFile writes to it until its own
    // destruction.
    Imf::StdOSStream stream;
    try {
        Imf::Header header(width, height);
        header.compression() = Imf::ZIP_COMPRESSION;
        const char* names[3] = {"R", "G", "B"};
        Imf::FrameBuffer frame;
        for (int c = 0; c < 3; ++c) {
            header.channels().insert(names[c], Imf::Channel(Imf::FLOAT));
            // The channels share one interleaved array: each starts c floats in and steps 12 bytes
            // per pixel. At width 4 a row is 48 bytes, so green at x = 2, y = 1 lies at byte 4 +
            // 24 + 48 = 76.
            frame.insert(names[c], Imf::Slice(Imf::FLOAT, (char*)(rgb.data() + c), sizeof(float) * 3,
                                              sizeof(float) * 3 * (size_t)width));
        }
        // Its destructor completes the line offset table, so stream.str() must stay after this
        // scope.
        Imf::OutputFile file(stream, header);
        file.setFrameBuffer(frame);
        file.writePixels(height);
    } catch (const std::exception& e) {
        error = path + ": cannot be encoded: " + e.what();
        return false;
    }
    const std::string text = stream.str();
    if (FAILED(ReplaceD3DXFile(path.c_str(), std::vector<BYTE>(text.begin(), text.end()), &error))) return false;
    return true;
}

}  // namespace

std::string LastDebugReason(const std::string& fallback) {
    const std::vector<std::string> texts = DebugOutputTexts();
    // The fallback applies only when there are no texts at all; a last text of bare newlines comes
    // back empty.
    std::string text = texts.empty() ? fallback : texts.back();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    if (text.rfind("D3DX: ", 0) == 0) text.erase(0, 6);
    return text;
}

GlareOutputKind OutputKindOf(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (ext == ".png" || ext == ".bmp") return GlareOutputKind::Display;
    // ".pic" is absent here, so as an output name it is Unknown.
    if (ext == ".hdr" || ext == ".pfm" || ext == ".exr") return GlareOutputKind::Linear;
    return GlareOutputKind::Unknown;
}

RadianceAxes RadianceAxesOf(const std::string& line) {
    RadianceAxes axes;
    const size_t x = line.rfind('X'), y = line.rfind('Y');
    // Without both letters the default axes stand, which read the picture as "-Y H +X W".
    if (x == std::string::npos || y == std::string::npos) return axes;
    // The letter that comes first names the axis that changes from scanline to scanline: in "-Y
    // 480 +X 640" Y comes first, so scanlines are rows.
    axes.bColumns = x < y;
    const bool bMinusX = x > 0 && line[x - 1] == '-', bPlusY = y > 0 && line[y - 1] == '+';
    axes.bFlipX = bMinusX;
    // Rows: "+Y" runs bottom to top. Columns run the other way round: "+X W +Y H" and
    // "-X W -Y H" are the standard picture transposed (as their writers store them).
    axes.bFlipY = axes.bColumns ? !bPlusY : bPlusY;
    return axes;
}

bool ReadGlarePicture(const std::string& path, FloatPicture& picture, std::string& error) {
    if (IsOpenExrFile(path)) return ReadOpenExrPicture(path, picture, error);
    std::vector<BYTE> bytes;
    if (FAILED(ReadWholeD3DXFile(path.c_str(), &bytes, &error))) return false;
    // Radiance is the last resort, so a file of an unknown kind is refused by its header parser.
    if (!LooksLikePfm(bytes.data(), bytes.size())) return ReadRadiance(path, bytes, picture, error);
    UINT width = 0, height = 0;
    const char* reason = nullptr;
    if (FAILED(DecodePfm(bytes.data(), bytes.size(), &width, &height, &picture.rgb, &reason))) {
        error = path + ": " + reason;
        return false;
    }
    picture.width = (int)width;
    picture.height = (int)height;
    return true;
}

bool WriteLinearPicture(const std::string& path, int width, int height, const std::vector<float>& rgb,
                        std::string& error) {
    const std::string ext = LowerExtension(path);
    if (ext == ".exr") return WriteOpenExr(path, width, height, rgb, error);
    // Any extension other than .exr and .pfm ends up as Radiance data, so callers should rule out
    // unsuitable names with OutputKindOf.
    const HRESULT hr = ext == ".pfm" ? SavePfm(path, (UINT)width, (UINT)height, rgb.data(), &error)
                                     : SaveRadiance(path, (UINT)width, (UINT)height, rgb.data(), &error);
    return SUCCEEDED(hr);
}
