// Users' HDR pictures as light-environment sources.
//
// What it is for: the importer reads panoramas in the layouts people have and looks them up by
// direction (+Y up, +Z ahead, as the renderer's cube maps): latitude-longitude (2:1; the
// picture's centre looks towards +Z, its left edge towards −Z, +X a quarter to the right of the
// centre, the top row straight up), a vertical cross (3:4, or a square one with its mip chain,
// of which level 0 is used; the face table with −Z at the bottom turned by 180 degrees) and a
// horizontal cross (4:3: −X, +Z, +X, −Z in the middle row, +Y above +Z, −Y below it).
// What it is not: a file reader; the picture comes in as float RGB.
// How it is used: SourcePicture source; if (source.Attach(picture, error)) env.background =
// [&](const Vec3& d) { return source.Radiance(d); };
#pragma once

#include "content/hdr_image.h"
#include "content/lightenv_build/cube_faces.h"

#include <string>

enum class SourceLayout { LatLong, VerticalCross, HorizontalCross };

class SourcePicture {
public:
    // Recognises the layout from the picture's shape; false with the reason otherwise. The
    // picture must outlive the object.
    bool Attach(const FloatPicture& picture, std::string& error);
    // Null for a size one of the layouts has, else the reason (for checking a header first).
    static const char* LayoutShape(UINT width, UINT height);
    SourceLayout Layout() const { return m_layout; }
    // Angle one source texel spans, in radians (for choosing the sampling density).
    double TexelAngle() const;
    // Radiance seen in a normalised direction (bilinear for latitude-longitude, the texel hit for
    // the crosses).
    Vec3 Radiance(const Vec3& d) const;

private:
    Vec3 Pixel(int x, int y) const;
    const FloatPicture* m_picture = nullptr;
    SourceLayout m_layout = SourceLayout::LatLong;
    int m_faceSize = 0;
};
