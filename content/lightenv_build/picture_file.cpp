/*
 * Loads an HDR picture by looking at the file's first bytes and passing it to the matching reader,
 * with both readers filling the same FloatPicture.
 */
#include "content/lightenv_build/picture_file.h"

#include "content/hdr_image.h"
#include "content/lightenv_build/exr_picture.h"

#include <cstring>

namespace {

// The reader's reason is the error (the reader has written it on the debug output too).
bool ReadRadiancePicture(const std::string& path, FloatPicture& picture, std::string& error,
                         CHDRImage::ShapeCheck check) {
    CHDRImage image;
    // `picture` is touched only after a successful load, so a failure leaves the caller's picture
    // as it was.
    if (FAILED(image.LoadRadiance(path.c_str(), &error, check))) return false;
    picture.width = (int)image.GetWidth();
    picture.height = (int)image.GetHeight();
    picture.rgb.resize((std::size_t)picture.width * picture.height * 3);
    std::memcpy(picture.rgb.data(), image.GetData(), picture.rgb.size() * sizeof(float));
    return true;
}

}  // namespace

bool ReadHdrPicture(const std::string& path, FloatPicture& picture, std::string& error, CHDRImage::ShapeCheck check) {
    // A file that cannot be opened also takes the Radiance branch, so that reader supplies the
    // error.
    return IsOpenExrFile(path) ? ReadOpenExrPicture(path, picture, error, check)
                               : ReadRadiancePicture(path, picture, error, check);
}
