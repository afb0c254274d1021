// Fuzz target: the Radiance header, resolution line and scanline decoders on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "content/radiance_reader.h"
#include "content/rgbe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RADIANCEINFO info;
    const char* reason = nullptr;
    if (FAILED(ParseRadianceHeader(data, size, &info, &reason))) {
        if (!reason) std::abort();  // every refusal has a reason
        return 0;
    }
    // The reader accepts pictures far larger than a fuzzer's memory; decode the small ones.
    if (info.pixelOffset > size || (std::uint64_t)info.scanlineLength * info.scanlineCount > (1u << 20)) return 0;
    std::vector<BYTE> rgbe(4 * (size_t)info.scanlineLength);
    RadianceCursor cursor = {data + info.pixelOffset, data + size};
    for (UINT row = 0; row < info.scanlineCount; ++row) {
        const BYTE* before = cursor.p;
        if (DecodeRadianceScanline(&cursor, info.scanlineLength, rgbe.data(), &reason) == RADIANCE_SCANLINE_FAILED &&
            !reason)
            std::abort();
        if (cursor.p < before || cursor.p > cursor.end) std::abort();  // the cursor never leaves the bytes
        float rgb[3];
        for (UINT x = 0; x < info.scanlineLength; ++x) DecodeRGBE(rgb, &rgbe[4 * (size_t)x]);
    }
    return 0;
}
