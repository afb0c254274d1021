// Measures of the shape a bright point spreads into under the depth of field: the points of the
// shape, how far it reaches in a direction, its n-fold symmetry and the orientation of its
// corners; and how many separate bright regions a picture holds and whether they have holes.
#pragma once

#include <functional>
#include <vector>

#include "platform/d3dx/d3dx9_math.h"

// Positions of the shape's pixels relative to a centre (pixel axes, y down).
struct Spread {
    std::vector<D3DXVECTOR2> points;
    // Largest extent along the direction fAngle (radians).
    float Extent(float fAngle) const;
    // The m-fold symmetry of the outline: the m-th angular harmonic of the points weighted by
    // r^4, so that the farthest (the corners of a polygon) count most. fStrength is its size as a
    // fraction of the total weight, fCorner the direction (radians, in (-pi/m, pi/m]) of the
    // corner it puts nearest to the x axis.
    struct Symmetry {
        float fStrength, fCorner;
    };
    Symmetry Fold(int m) const;
    // The same points around their own mean; returns how far that mean lay from the old centre.
    float Recentre();
};

// Angle difference folded into (-pi, pi].
float AngleBetween(float a, float b);

// The bright pixels of a width x height picture (bright(x, y)) as regions: 8-connected bright
// regions, and holes (4-connected dark regions that do not touch the border), with the pixel
// count and bounding box of the largest bright region.
struct PictureRegions {
    int nBright = 0, nHoles = 0;
    int nLargestArea = 0, nLargestBoxArea = 0;
};
PictureRegions CountRegions(int width, int height, const std::function<bool(int, int)>& bright);
