/*
 * Converts between cube-map texels and directions in both senses, halves faces into mip levels,
 * and copies faces into cross-shaped pictures. CubeFaceCoordinates undoes CubeTexelDirection, so
 * their two sign tables have to change together. Both picture functions start from black and hand
 * each set of faces to PutCross, which asks CrossFacePlacement where a face goes; the plain and
 * the nested cross therefore share one layout.
 */
#include "content/lightenv_build/cube_faces.h"

#include <cmath>

// One component is fixed at 1 or -1, so the point lies on the cube's surface and has length 1 only
// at a face centre.
Vec3 CubeTexelDirection(int face, double s, double t) {
    switch (face) {
        case 0: return {1, -t, -s};
        case 1: return {-1, -t, s};
        case 2: return {s, 1, t};
        case 3: return {s, -1, -t};
        case 4: return {s, -t, 1};
        default: return {-s, -t, -1};
    }
}

Vec3 CubeTexelCentreDirection(int face, int x, int y, int size) {
    // Adding 0.5 aims at the middle of the texel: with size 4, x = 0 gives s = -0.75 and x = 3
    // gives 0.75.
    return Normalize(CubeTexelDirection(face, 2.0 * (x + 0.5) / size - 1.0, 2.0 * (y + 0.5) / size - 1.0));
}

void CubeFaceCoordinates(Vec3 d, int& face, double& s, double& t) {
    const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    // Dividing by the largest component brings s and t into range whatever the length of d, but d
    // must not be zero. Ties go to X, then to Y: (1, 1, 0) lands on face 0 with t = -1.
    if (ax >= ay && ax >= az) {
        face = d.x > 0 ? 0 : 1;
        s = (d.x > 0 ? -d.z : d.z) / ax;
        t = -d.y / ax;
    } else if (ay >= az) {
        face = d.y > 0 ? 2 : 3;
        s = d.x / ay;
        t = (d.y > 0 ? d.z : -d.z) / ay;
    } else {
        face = d.z > 0 ? 4 : 5;
        s = (d.z > 0 ? d.x : -d.x) / az;
        t = -d.y / az;
    }
}

double CubeTexelSolidAngle(int x, int y, int size) {
    // Solid angle of the face rectangle from (0, 0) to (u, v) on the plane at distance 1 is
    // atan(u v / sqrt(u² + v² + 1)); a texel is the alternating sum over its corners.
    auto corner = [](double u, double v) { return std::atan2(u * v, std::sqrt(u * u + v * v + 1.0)); };
    const double u0 = 2.0 * x / size - 1.0, u1 = 2.0 * (x + 1) / size - 1.0;
    const double v0 = 2.0 * y / size - 1.0, v1 = 2.0 * (y + 1) / size - 1.0;
    // With size 1 each of the four terms adds π/6, giving 2π/3, a sixth of the full sphere.
    return corner(u1, v1) - corner(u0, v1) - corner(u1, v0) + corner(u0, v0);
}

std::vector<CubeFaces> BuildMipChain(const CubeFaces& level0, int levelCount) {
    std::vector<CubeFaces> chain{level0};
    while ((int)chain.size() < levelCount && chain.back().size > 1) {
        const CubeFaces& fine = chain.back();
        CubeFaces coarse(fine.size / 2);
        for (int f = 0; f < 6; ++f)
            for (int y = 0; y < coarse.size; ++y)
                for (int x = 0; x < coarse.size; ++x)
                    coarse.Texel(f, x, y) = (fine.Texel(f, 2 * x, 2 * y) + fine.Texel(f, 2 * x + 1, 2 * y) +
                                             fine.Texel(f, 2 * x, 2 * y + 1) + fine.Texel(f, 2 * x + 1, 2 * y + 1)) *
                                            0.25;
        // `fine` refers to an element of `chain`, which push_back may move, so `coarse` has to be
        // complete by now.
        chain.push_back(std::move(coarse));
    }
    return chain;
}

CrossFacePlace CrossFacePlacement(int face, int a) {
    static const CrossFacePlace table[6] = {{2, 1, false}, {0, 1, false}, {1, 0, false},
                                            {1, 2, false}, {1, 1, false}, {1, 3, true}};
    return {table[face].x * a, table[face].y * a, table[face].rotated};
}

namespace {

void PutCross(FloatPicture& picture, int left, int top, const CubeFaces& faces) {
    const int a = faces.size;
    for (int f = 0; f < 6; ++f) {
        const CrossFacePlace place = CrossFacePlacement(f, a);
        for (int y = 0; y < a; ++y)
            for (int x = 0; x < a; ++x) {
                const Vec3& c = place.rotated ? faces.Texel(f, a - 1 - x, a - 1 - y) : faces.Texel(f, x, y);
                float* out = &picture.rgb[(((std::size_t)top + place.y + y) * picture.width + left + place.x + x) * 3];
                out[0] = (float)c.x;
                out[1] = (float)c.y;
                out[2] = (float)c.z;
            }
    }
}

}  // namespace

FloatPicture VerticalCross(const CubeFaces& faces) {
    FloatPicture picture{3 * faces.size, 4 * faces.size, {}};
    picture.rgb.assign((std::size_t)picture.width * picture.height * 3, 0.0f);
    PutCross(picture, 0, 0, faces);
    return picture;
}

FloatPicture CrossWithMipChain(const std::vector<CubeFaces>& chain) {
    const int width = 4 * chain[0].size, height = width;
    FloatPicture picture{width, height, {}};
    picture.rgb.assign((std::size_t)width * height * 3, 0.0f);
    // The reader's level rectangles: level 0 is 3/4 of the width at the top left; each further
    // level starts half a level-width to the right and sits on the bottom edge.
    int x = 0, crossWidth = (3 * width) / 4, crossHeight = height;
    for (const CubeFaces& level : chain) {
        PutCross(picture, x, height - crossHeight, level);
        // Moves right by half of this level's square. With 256-texel faces, level 0 starts at (0,
        // 0), level 1 at (512, 512) and level 2 at (768, 768); this fits only if each level has
        // half the face size of the one before.
        x += ((4 * crossWidth) / 3) / 2;
        crossWidth /= 2;
        crossHeight /= 2;
    }
    return picture;
}
