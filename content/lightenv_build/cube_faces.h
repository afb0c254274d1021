// Cube maps in memory and their vertical-cross pictures.
//
// What it is for: the generator renders light environments face by face and lays them out as
// the vertical crosses the Radiance picture reader cuts apart: the face table (+X right of the
// centre, -X left, +Y above, -Y below, +Z in the centre, -Z at the bottom rotated by 180
// degrees) and the square layout that nests each mip level of half the size into the empty
// lower-right corner of the previous one.
// What it is not: the reader's cutting code (content/), nor a texture; faces are float RGB.
// How it is used: CubeFaces faces(256); fill faces.Texel(f, x, y) from CubeTexelDirection;
// BuildMipChain(faces) and CrossWithMipChain(chain) give the picture to save.
#pragma once

#include "content/lightenv_build/vec3.h"

#include <vector>

// Six square faces of float RGB texels in Direct3D order (+X, -X, +Y, -Y, +Z, -Z), row 0 at the
// top of each face.
struct CubeFaces {
    explicit CubeFaces(int size = 0) : size(size), texels(6 * (std::size_t)size * size) {}
    int size;
    std::vector<Vec3> texels;

    Vec3& Texel(int face, int x, int y) { return texels[((std::size_t)face * size + y) * size + x]; }
    const Vec3& Texel(int face, int x, int y) const { return texels[((std::size_t)face * size + y) * size + x]; }
};

// Direction through face coordinates s (left -1 to right +1) and t (top -1 to bottom +1), not
// normalised, as a Direct3D cube map addresses its faces.
Vec3 CubeTexelDirection(int face, double s, double t);
// Direction through the centre of texel (x, y) of a face of `size` texels, normalised.
Vec3 CubeTexelCentreDirection(int face, int x, int y, int size);
// The face a direction hits and its face coordinates s, t in -1 ... +1.
void CubeFaceCoordinates(Vec3 direction, int& face, double& s, double& t);
// Solid angle of texel (x, y) of a face of `size` texels.
double CubeTexelSolidAngle(int x, int y, int size);

// Levels 0 ... log2(size): each level the 2 × 2 box average of the one before.
std::vector<CubeFaces> BuildMipChain(const CubeFaces& level0, int levelCount);

// Float RGB picture, row 0 at the top.
struct FloatPicture {
    int width = 0, height = 0;
    std::vector<float> rgb;  // width × height × 3
};

// Where face `face` of a cross with faces of `a` texels starts, and whether it is rotated.
struct CrossFacePlace {
    int x, y;
    bool rotated;  // read with x and y steps of -1
};
CrossFacePlace CrossFacePlacement(int face, int a);

// Plain vertical cross, 3a × 4a, unused area black.
FloatPicture VerticalCross(const CubeFaces& faces);
// Square picture 4a × 4a holding the crosses of every level in `chain` (level 0 top left).
FloatPicture CrossWithMipChain(const std::vector<CubeFaces>& chain);
