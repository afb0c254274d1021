/*
 * Recognises a panorama's layout from its proportions and looks up radiance by direction. Attach
 * stores the layout and, for crosses, the face size that TexelAngle and Radiance rely on, so it
 * must succeed before either is called. Radiance turns a direction into picture coordinates and
 * fetches through Pixel.
 */
#include "content/lightenv_build/source_picture.h"

#include <algorithm>
#include <cmath>

const char* SourcePicture::LayoutShape(UINT width, UINT height) {
    // Keep these tests in step with Attach, which repeats them. The 64-bit values stop the
    // products from wrapping for large sizes.
    const long long w = width, h = height;
    const bool latLong = w == 2 * h && h >= 2;
    const bool vertical = (4 * w == 3 * h || w == h) && h % 4 == 0 && h >= 4;
    const bool horizontal = 3 * w == 4 * h && w % 4 == 0 && w >= 4;
    return latLong || vertical || horizontal ? nullptr
                                             : "unknown layout (expected 2:1 latitude-longitude, a 3:4 or square "
                                               "vertical cross, or a 4:3 horizontal cross)";
}

bool SourcePicture::Attach(const FloatPicture& picture, std::string& error) {
    const long long w = picture.width, h = picture.height;
    m_picture = &picture;
    if (w == 2 * h && h >= 2) {
        m_layout = SourceLayout::LatLong;
    } else if ((4 * w == 3 * h || w == h) && h % 4 == 0 && h >= 4) {
        m_layout = SourceLayout::VerticalCross;
        m_faceSize = (int)(h / 4);
    } else if (3 * w == 4 * h && w % 4 == 0 && w >= 4) {
        m_layout = SourceLayout::HorizontalCross;
        m_faceSize = (int)(w / 4);
    } else {
        error = "unknown layout " + std::to_string(w) + " x " + std::to_string(h) +
                " (expected 2:1 latitude-longitude, a 3:4 or square vertical cross, or a 4:3 horizontal cross)";
        return false;
    }
    return true;
}

double SourcePicture::TexelAngle() const {
    return m_layout == SourceLayout::LatLong ? 2.0 * M_PI / m_picture->width : 0.5 * M_PI / m_faceSize;
}

Vec3 SourcePicture::Pixel(int x, int y) const {
    const float* p = &m_picture->rgb[((std::size_t)y * m_picture->width + x) * 3];
    return {p[0], p[1], p[2]};
}

Vec3 SourcePicture::Radiance(const Vec3& d) const {
    if (m_layout == SourceLayout::LatLong) {
        const int w = m_picture->width, h = m_picture->height;
        // Subtracting 0.5 puts texel centres on whole numbers. Straight ahead (+Z) in an 8-wide
        // picture gives u = 3.5, an even blend of columns 3 and 4.
        const double u = (0.5 + std::atan2(d.x, d.z) / (2.0 * M_PI)) * w - 0.5;
        // Rounding can push d.y just past 1, where acos would return NaN.
        const double v = std::acos(std::clamp(d.y, -1.0, 1.0)) / M_PI * h - 0.5;
        const double fu = std::floor(u), fv = std::floor(v);
        const double au = u - fu, av = v - fv;
        // Columns wrap round the seam (u = -0.5 blends the last and the first), while rows stop at
        // the poles.
        const int x0 = ((int)fu % w + w) % w, x1 = (x0 + 1) % w;
        const int y0 = std::clamp((int)fv, 0, h - 1), y1 = std::clamp((int)fv + 1, 0, h - 1);
        return Lerp(Lerp(Pixel(x0, y0), Pixel(x1, y0), au), Lerp(Pixel(x0, y1), Pixel(x1, y1), au), av);
    }
    int face;
    double s, t;
    CubeFaceCoordinates(d, face, s, t);
    const int a = m_faceSize;
    // s = 1 maps to a, one past the last texel, hence the clamp.
    int x = std::clamp((int)((s + 1) * 0.5 * a), 0, a - 1), y = std::clamp((int)((t + 1) * 0.5 * a), 0, a - 1);
    if (m_layout == SourceLayout::VerticalCross) {
        const CrossFacePlace place = CrossFacePlacement(face, a);
        if (place.rotated) {
            x = a - 1 - x;
            y = a - 1 - y;
        }
        return Pixel(place.x + x, place.y + y);
    }
    // Column and row of each face in units of the face size: with a = 100, texel (10, 20) of face
    // 3 is read at (110, 220).
    static const int horizontal[6][2] = {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {1, 1}, {3, 1}};
    return Pixel(horizontal[face][0] * a + x, horizontal[face][1] * a + y);
}
