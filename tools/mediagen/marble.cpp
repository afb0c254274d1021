/*
 * Computes a marble colour for each texel of the top level from layered noise, then builds every
 * smaller level from the one before it. The levels must therefore be filled in order, starting
 * from a finished level 0.
 */
#include "tools/mediagen/marble.h"

#include "content/lightenv_build/vec3.h"
#include "tools/mediagen/noise.h"

#include <algorithm>
#include <cmath>

namespace {

// Marble colour at (u, v) in 0 ... 1. Veins are where a turbulent sine crosses zero; the
// noise is sampled on a torus so the texture tiles without seams.
Vec3 Marble(double u, double v) {
    const double a = 2.0 * M_PI * u, b = 2.0 * M_PI * v;
    const Vec3 p{std::cos(a) * 1.3, std::sin(a) * 1.3 + std::cos(b) * 0.7, std::sin(b) * 0.7};
    const double turbulence = Fbm(p * 1.6, 6, 201);
    const double veins = std::fabs(std::sin((u + v) * 2.0 * M_PI + turbulence * 4.5));
    const double fine = std::fabs(std::sin((u - 0.6 * v) * 2.0 * M_PI * 3.0 + Fbm(p * 3.0, 5, 207) * 6.0));
    const double cloud = 0.5 + 0.5 * Fbm(p * 2.5, 5, 211);
    Vec3 colour = Lerp({0.8, 0.8, 0.78}, {0.97, 0.96, 0.94}, cloud);
    // `veins` is 0 at the middle of a vein, where the weight is 0.85; the fifth power makes it
    // fall fast, to about 0.03 at 0.5.
    colour = Lerp(colour, {0.36, 0.42, 0.39}, std::pow(1.0 - veins, 5.0) * 0.85);
    // The higher power draws much thinner lines: at 0.1 the weight is already down from 0.5 to
    // about 0.04.
    colour = Lerp(colour, {0.6, 0.62, 0.6}, std::pow(1.0 - fine, 24.0) * 0.5);
    return colour;
}

// Clamping comes first because a value outside 0 ... 255 would wrap in the cast; 0.5 rounds to
// 128.
BYTE ToByte(double v) { return (BYTE)std::lround(std::clamp(v, 0.0, 1.0) * 255.0); }

}  // namespace

TextureImage MakeMarbleTexture(UINT size) {
    TextureImage image;
    image.Allocate(D3DFMT_A8R8G8B8, false, size, size, FullMipChainLength(size, size));
    std::vector<BYTE>& top = image.Surface(0, 0);
    for (UINT y = 0; y < size; ++y)
        for (UINT x = 0; x < size; ++x) {
            // Samples at texel centres, so the first of 256 texels lies at 0.5 / 256.
            const Vec3 c = Marble((x + 0.5) / size, (y + 0.5) / size);
            BYTE* texel = &top[(y * size + x) * 4];
            // A8R8G8B8 is a little-endian 32-bit value, so its bytes in memory run blue, green,
            // red, alpha.
            texel[0] = ToByte(c.z);
            texel[1] = ToByte(c.y);
            texel[2] = ToByte(c.x);
            texel[3] = 255;
        }
    for (UINT level = 1; level < image.levels; ++level) {
        const std::vector<BYTE>& fine = image.Surface(0, level - 1);
        std::vector<BYTE>& coarse = image.Surface(0, level);
        const UINT w = image.LevelWidth(level), fw = image.LevelWidth(level - 1);
        // The width serves as the height too, as the texture is square. A power-of-two size keeps
        // 2 * x + 1 and 2 * y + 1 inside the finer level.
        for (UINT y = 0; y < w; ++y)
            for (UINT x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) {
                    const unsigned sum = fine[((2 * y) * fw + 2 * x) * 4 + c] +
                                         fine[((2 * y) * fw + 2 * x + 1) * 4 + c] +
                                         fine[((2 * y + 1) * fw + 2 * x) * 4 + c] +
                                         fine[((2 * y + 1) * fw + 2 * x + 1) * 4 + c];
                    // Adding 2 rounds to nearest: a sum of 10 gives 3. Four opaque alphas sum to
                    // 1020 and stay 255.
                    coarse[(y * w + x) * 4 + c] = (BYTE)((sum + 2) / 4);
                }
    }
    return image;
}
