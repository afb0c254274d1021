// Fuzz target: the portable float map reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "content/pfm_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    UINT width = 0, height = 0;
    std::vector<float> rgb;
    const char* reason = nullptr;
    if (FAILED(DecodePfm(data, size, &width, &height, &rgb, &reason))) {
        if (!reason || !rgb.empty()) std::abort();  // every refusal has a reason and keeps nothing
        return 0;
    }
    if (rgb.size() != (std::size_t)width * height * 3) std::abort();
    for (float v : rgb)
        if (!(v >= 0.0f)) std::abort();  // no negative or NaN value comes out
    return 0;
}
