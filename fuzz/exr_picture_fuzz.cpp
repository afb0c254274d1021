// Fuzz target: the importer's OpenEXR reader on arbitrary bytes, through a file as users give it.
// The library is not instrumented; what this checks is the wrapper: every failure is caught and
// has a reason, and an accepted picture is as large as it says.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "content/lightenv_build/exr_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("gf_exr_fuzz_" + std::to_string(getpid()) + ".exr")).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    const bool written = std::fwrite(data, 1, size, f) == size;
    std::fclose(f);
    if (!written) return 0;
    FloatPicture picture;
    std::string error;
    if (!ReadOpenExrPicture(path, picture, error)) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    } else if (picture.rgb.size() != (std::size_t)picture.width * picture.height * 3) {
        std::abort();
    }
    std::remove(path.c_str());
    return 0;
}
