/*
 * Measures a set of points (reach, angular symmetry, mean) and counts the connected regions of a
 * two-valued picture. The point measures use the origin as the centre, so Recentre has to come
 * first if the points are not yet around their mean. The region count scans the picture row by row
 * and flood-fills from each pixel that has no label yet.
 */
#include "tests/support/iris_shape.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265f;

// Labels the region of pixels with the value `value` around (x, y) in `label` (-1: unlabelled)
// as `id`; returns its pixel count, bounding box and whether it touches the border.
struct Region {
    // The box corners are inclusive, so a single pixel has x0 == x1.
    int area = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool border = false;
};
// Uses an explicit stack instead of recursion, so a large region cannot exhaust the call stack.
// The start pixel must be unlabelled and inside the picture.
Region Fill(const std::vector<char>& value, std::vector<int>& label, int width, int height, int x, int y, int id,
            bool bDiagonal) {
    Region r{0, x, y, x, y, false};
    std::vector<int> stack = {y * width + x};
    const char v = value[size_t(y) * width + x];
    label[size_t(y) * width + x] = id;
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int px = i % width, py = i / width;
        ++r.area;
        r.x0 = std::min(r.x0, px), r.x1 = std::max(r.x1, px), r.y0 = std::min(r.y0, py), r.y1 = std::max(r.y1, py);
        r.border = r.border || px == 0 || py == 0 || px == width - 1 || py == height - 1;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || (!bDiagonal && dx != 0 && dy != 0)) continue;
                const int nx = px + dx, ny = py + dy;
                if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                const size_t n = size_t(ny) * width + nx;
                if (label[n] >= 0 || value[n] != v) continue;
                // Labelled when pushed, not when popped, so that no pixel gets on the stack twice
                // and is counted twice.
                label[n] = id;
                stack.push_back(int(n));
            }
    }
    return r;
}
}  // namespace

float Spread::Extent(float fAngle) const {
    const float c = std::cos(fAngle), s = std::sin(fAngle);
    // Starting at 0 means the result is never negative, even if all points lie on the far side of
    // the centre.
    float best = 0.0f;
    for (const D3DXVECTOR2& p : points) best = std::max(best, p.x * c + p.y * s);
    return best;
}

Spread::Symmetry Spread::Fold(int m) const {
    double re = 0, im = 0, total = 0;
    for (const D3DXVECTOR2& p : points) {
        // The weight is r^4, so a point at the centre, which has no angle, adds nothing.
        const double r2 = double(p.x) * p.x + double(p.y) * p.y, w = r2 * r2;
        const double phi = std::atan2(double(p.y), double(p.x));
        re += w * std::cos(m * phi);
        im += w * std::sin(m * phi);
        total += w;
    }
    if (total <= 0) return {0.0f, 0.0f};
    // The sum's angle is m times the corner's, hence the division. Four points at (±1, 0) and (0,
    // ±1) with m = 4 give strength 1 and corner 0; turned by 45 degrees, the sum points along pi
    // and the corner is pi/4.
    return {float(std::sqrt(re * re + im * im) / total), AngleBetween(float(std::atan2(im, re)), 0.0f) / float(m)};
}

float AngleBetween(float a, float b) {
    // fmod leaves a value between -2 pi and 2 pi, so one correction is enough: 3 and -3 give 6,
    // then about -0.283.
    float d = std::fmod(a - b, 2.0f * kPi);
    if (d > kPi) d -= 2.0f * kPi;
    if (d <= -kPi) d += 2.0f * kPi;
    return d;
}

float Spread::Recentre() {
    if (points.empty()) return 0.0f;
    float cx = 0.0f, cy = 0.0f;
    for (const D3DXVECTOR2& p : points) cx += p.x, cy += p.y;
    cx /= float(points.size()), cy /= float(points.size());
    for (D3DXVECTOR2& p : points) p = D3DXVECTOR2(p.x - cx, p.y - cy);
    return std::hypot(cx, cy);
}

PictureRegions CountRegions(int width, int height, const std::function<bool(int, int)>& bright) {
    std::vector<char> value(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) value[size_t(y) * width + x] = bright(x, y) ? 1 : 0;
    std::vector<int> label(value.size(), -1);
    PictureRegions regions;
    int id = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * width + x;
            if (label[i] >= 0) continue;
            const bool bBright = value[i] != 0;
            // Bright regions join across corners and dark ones do not, so a diagonal line of
            // bright pixels separates the dark on its two sides. Four bright pixels around one
            // dark pixel make one region and one hole.
            const Region r = Fill(value, label, width, height, x, y, id++, bBright);
            if (!bBright) {
                regions.nHoles += !r.border;
                continue;
            }
            ++regions.nBright;
            // Strictly greater: of two regions with equal area, the one met first keeps its box.
            if (r.area > regions.nLargestArea) {
                regions.nLargestArea = r.area;
                regions.nLargestBoxArea = (r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1);
            }
        }
    return regions;
}
