// Fuzz target: the TGA/PNG/BMP/JPG reader on arbitrary bytes, the first byte choosing the type.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/d3dx/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const D3DXIMAGE_FILEFORMAT kTypes[4] = {D3DXIFF_TGA, D3DXIFF_PNG, D3DXIFF_BMP, D3DXIFF_JPG};
    const D3DXIMAGE_FILEFORMAT type = kTypes[data[0] & 3];
    TextureImage image;
    std::string reason;
    if (!DecodePicture(data + 1, size - 1, type, &image, &reason) && reason.empty()) std::abort();
    return 0;
}
