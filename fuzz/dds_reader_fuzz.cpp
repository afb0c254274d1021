// Fuzz target: the .dds reader on arbitrary bytes, and the writer on whatever it accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/d3dx/dds_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TextureImage image;
    std::string reason;
    if (!ParseDds(data, size, &image, &reason)) {
        if (reason.empty()) std::abort();  // every refusal has a reason
        return 0;
    }
    // What was read writes back to a file the reader reads the same way.
    std::vector<BYTE> bytes;
    TextureImage again;
    if (!EncodeDds(image, &bytes, &reason) || !ParseDds(bytes.data(), bytes.size(), &again, &reason) ||
        again.surfaces != image.surfaces)
        std::abort();
    return 0;
}
