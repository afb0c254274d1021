#include "content/lightenv_build/picture_file.h"

#include "content/hdr_image.h"
#include "content/lightenv_build/exr_picture.h"
#include "platform/os/debug_output.h"

#include <cstring>

namespace {

// The Radiance reader reports its reason on the debug output (which make-lem keeps off standard
// error); it is taken from there.
bool ReadRadiancePicture(const std::string& path, FloatPicture& picture, std::string& error) {
    CHDRImage image;
    ClearDebugOutput();
    const HRESULT hr = image.LoadRadiance(path.c_str());
    if (FAILED(hr)) {
        const std::vector<std::string> texts = DebugOutputTexts();
        error = texts.empty() ? path + ": cannot read the picture" : texts.back();
        while (!error.empty() && error.back() == '\n') error.pop_back();
        return false;
    }
    picture.width = (int)image.GetWidth();
    picture.height = (int)image.GetHeight();
    picture.rgb.resize((std::size_t)picture.width * picture.height * 3);
    std::memcpy(picture.rgb.data(), image.GetData(), picture.rgb.size() * sizeof(float));
    return true;
}

}  // namespace

bool ReadHdrPicture(const std::string& path, FloatPicture& picture, std::string& error) {
    return IsOpenExrFile(path) ? ReadOpenExrPicture(path, picture, error) : ReadRadiancePicture(path, picture, error);
}
