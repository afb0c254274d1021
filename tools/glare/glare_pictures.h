// The picture files of glimmerfall-tool glare: HDR pictures in, composites out.
//
// What it is for: reading Radiance (.hdr, .pic), OpenEXR (.exr) and portable float map (.pfm)
// pictures into float RGB, row 0 at the top, rows and orientation as the file says (a Radiance
// resolution line of "+Y", "-X" or with X first is turned accordingly); and writing the linear
// composite as .hdr, .pfm or .exr, and telling which outputs a name asks for.
// What it is not: the decoders themselves (content/radiance_reader.h, content/pfm_reader.h,
// content/lightenv_build/exr_picture.h). Inputs are hostile: a file that cannot be read whole (a
// truncated one included) is refused with one line naming it; nothing is written half: every
// output goes through a temporary name in its directory.
// How it is used: FloatPicture p; std::string error; if (!ReadGlarePicture(path, p, error)) ...;
// WriteLinearPicture(path, w, h, rgb, error).
#pragma once

#include <string>
#include <vector>

#include "content/lightenv_build/cube_faces.h"

enum class GlareOutputKind { Unknown, Display, Linear };

// .png and .bmp give the display picture, .hdr, .pfm and .exr the linear composite (any case).
GlareOutputKind OutputKindOf(const std::string& path);

// How a Radiance picture's scanlines lie: along x (the usual "-Y H +X W") or along y, and
// whether x runs right to left or y bottom to top.
struct RadianceAxes {
    bool bColumns = false;
    bool bFlipX = false;
    bool bFlipY = false;
};
RadianceAxes RadianceAxesOf(const std::string& resolutionLine);

// The last text on the debug output since it was cleared (a reader's or writer's reason, without
// the D3DX helpers' prefix), or the fallback when there is none.
std::string LastDebugReason(const std::string& fallback);

bool ReadGlarePicture(const std::string& path, FloatPicture& picture, std::string& error);
bool WriteLinearPicture(const std::string& path, int width, int height, const std::vector<float>& rgb,
                        std::string& error);
