// CHDRImage::LoadRadiance: a Radiance picture file into a float RGB image.
#include "content/hdr_image.h"

#include "content/not_loaded.h"
#include "content/radiance_reader.h"
#include "content/rgbe.h"
#include "platform/os/debug_output.h"
#include "platform/os/file_system.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// Failed rows named one by one on the debug output before the rest are only counted.
constexpr UINT kReportedRows = 16;

// The RGBE bytes of one scanline, shared by every read of the process; it only ever grows.
std::vector<BYTE> g_scanlineBuffer;

// Growing may move the storage, so a pointer into the buffer must be taken after this call, as
// LoadRadiance does. Running out of memory becomes a false result instead of an exception.
bool GrowScanlineBuffer(size_t bytes) {
    if (g_scanlineBuffer.size() >= bytes) return true;
    try {
        g_scanlineBuffer.resize(bytes);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The whole file, or null with the reason.
std::unique_ptr<BYTE[]> ReadWholeFile(const char* name, size_t* pSize, const char** pReason) {
    std::string why;
    std::FILE* file = OsOpenRegularFile(name, &why);
    if (!file) {
        // Reasons are fixed texts here; a FIFO or a directory is told apart from a missing file.
        static const char* const kKnown[] = {"it is a directory", "it is not a regular file"};
        *pReason = "cannot be opened";
        // The caller keeps only a const char*, so the match is returned as a pointer to the static
        // text and not into the local string, which dies on return.
        for (const char* known : kKnown)
            if (why == known) *pReason = known;
        return nullptr;
    }
    std::unique_ptr<BYTE[]> data;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        *pReason = "cannot be read";
    } else if ((std::uint64_t)size > GF_MAX_HDR_FILE_SIZE) {
        *pReason = "is larger than the reader allows";
    } else {
        // An empty file still gets a one-byte buffer, because null means failure to the caller; it
        // is then left to the header parser to judge.
        data.reset(new (std::nothrow) BYTE[size ? (size_t)size : 1]);
        if (!data)
            *pReason = "does not fit in memory";
        else if (std::fread(data.get(), 1, (size_t)size, file) != (size_t)size) {
            *pReason = "cannot be read";
            data.reset();
        }
    }
    std::fclose(file);
    *pSize = (size_t)size;
    return data;
}

// Converts one scanline of RGBE pixels into float RGB, converting a run of equal pixels once.
void ConvertScanline(const BYTE* rgbe, UINT n, float* out) {
    std::uint32_t previous = 0;
    // Pixels are compared as four raw bytes, copied out with memcpy so that no alignment is
    // assumed. The test for i > 0 matters: previous starts at 0, so a first pixel of four zero
    // bytes would otherwise match and read floats from before the row.
    for (UINT i = 0; i < n; ++i, rgbe += 4, out += 3) {
        std::uint32_t bytes;
        std::memcpy(&bytes, rgbe, 4);
        if (i > 0 && bytes == previous) {
            out[0] = out[-3];
            out[1] = out[-2];
            out[2] = out[-1];
        } else {
            DecodeRGBE(out, rgbe);
        }
        previous = bytes;
    }
}

}  // namespace

// The products are 64-bit so that large sizes cannot wrap. The height limit rejects 0 x 0, which
// would satisfy the ratio; 3 x 4 is the smallest plain cross and 16 x 16 the smallest square.
const char* CHDRImage::CubeCrossShape(UINT width, UINT height) {
    if ((std::uint64_t)width * 4 == (std::uint64_t)height * 3 && height >= 4) return nullptr;
    if (width == height && width >= 16) return nullptr;
    return "not a vertical cross (3:4, or square with its mip chain)";
}

HRESULT CHDRImage::LoadRadiance(const char* fileName, std::string* pReason, ShapeCheck check) {
    if (!fileName) return ReportNotLoaded("(no file name)", "no file was named", pReason);
    std::string name = fileName;
    if (name.find('.') == std::string::npos) name += ".hdr";

    const char* reason = nullptr;
    size_t size = 0;
    std::unique_ptr<BYTE[]> data = ReadWholeFile(name.c_str(), &size, &reason);
    RADIANCEINFO info;
    // A bad header drops the data, so read and parse failures share the report below, and info is
    // used only after a successful parse.
    if (data && FAILED(ParseRadianceHeader(data.get(), size, &info, &reason))) data.reset();
    if (!data) return ReportNotLoaded(name, reason ? reason : "it cannot be read", pReason);
    if (const char* refused = check ? check(info.scanlineLength, info.scanlineCount) : nullptr)
        return ReportNotLoaded(name,
                               std::to_string(info.scanlineLength) + " x " + std::to_string(info.scanlineCount) + ": " +
                                   refused,
                               pReason);

    const UINT n = info.scanlineLength;
    // Decoding goes into a local image that is swapped in at the very end; every earlier return
    // therefore leaves this image untouched.
    CHDRImage image;
    // The scanline buffer needs four RGBE bytes per pixel, against twelve in the float image.
    if (FAILED(image.Allocate(HDRFMT_RGB32F, n, info.scanlineCount)) || !GrowScanlineBuffer(4ull * n)) {
        return ReportNotLoaded(name,
                               "a " + std::to_string(n) + "x" + std::to_string(info.scanlineCount) +
                                   " picture does not fit in memory",
                               pReason);
    }

    RadianceCursor cursor = {data.get() + info.pixelOffset, data.get() + size};
    UINT failedRows = 0;
    for (UINT row = 0; row < info.scanlineCount; ++row) {
        float* out = (float*)image.GetPixel(0, row);
        if (DecodeRadianceScanline(&cursor, n, g_scanlineBuffer.data(), &reason) == RADIANCE_SCANLINE_FAILED) {
            // Allocate does not clear its memory, so a failed row has to be zeroed explicitly. The
            // next row goes on from wherever the decoder left the cursor.
            std::memset(out, 0, (size_t)image.GetPitch());
            if (++failedRows <= kReportedRows) DebugPrintf("%s: row %u left black: %s\n", name.c_str(), row, reason);
            continue;
        }
        ConvertScanline(g_scanlineBuffer.data(), n, out);
    }
    // With 20 failed rows, 16 are named one by one and this line reports 4 more.
    if (failedRows > kReportedRows)
        DebugPrintf("%s: %u more rows left black\n", name.c_str(), failedRows - kReportedRows);
    Swap(image);
    return S_OK;
}
