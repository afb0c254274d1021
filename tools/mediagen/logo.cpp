/*
 * Draws the glint and the lettering as two separate coverage layers on a canvas four times the
 * final size in each direction, then averages them down and blends their colours into RGBA.
 * RenderLogo looks for the largest font size whose first line fits, and the metrics and drawing
 * that follow rely on the face keeping that size.
 */
#include "tools/mediagen/logo.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kOversample = 4;
constexpr int kW = kLogoWidth * kOversample, kH = kLogoHeight * kOversample;

// Coverage of the glint centred at (cx, cy), in oversampled pixels: a bright core, long
// horizontal and vertical rays and short diagonal ones.
double Glint(double x, double y, double cx, double cy, double size) {
    // In units of `size`, the long rays end at distance 1 and the diagonal ones at 0.5.
    const double dx = (x - cx) / size, dy = (y - cy) / size;
    auto ray = [](double along, double across, double length, double width) {
        const double a = std::fabs(along) / length;
        if (a >= 1.0) return 0.0;
        // The ray narrows and fades towards its tip; the 1e-3 keeps the divisor above zero when
        // `a` is close to 1.
        return std::exp(-std::fabs(across) / (width * (1.0 - a) + 1e-3)) * (1.0 - a);
    };
    // Turned by 45 degrees, so that the same ray function serves the diagonals.
    const double d1 = (dx + dy) * M_SQRT1_2, d2 = (dx - dy) * M_SQRT1_2;
    const double core = std::exp(-(dx * dx + dy * dy) / 0.04);
    const double rays = std::max(
        {ray(dx, dy, 1.0, 0.09), ray(dy, dx, 1.0, 0.09), 0.8 * ray(d1, d2, 0.5, 0.07), 0.8 * ray(d2, d1, 0.5, 0.07)});
    // The gain fills out the shape: 0.2 becomes 0.5, and everything from 0.4 up is fully covered.
    return std::min(1.0, 2.5 * std::max(core, rays));
}

// Draws `text` with its baseline at (x, baseline) into `coverage`, returns the pen's end.
int DrawText(FontFace& face, const char* text, int x, int baseline, std::vector<double>& coverage) {
    for (const char* c = text; *c; ++c) {
        RenderedGlyph g;
        // A glyph that cannot be rendered is skipped without moving the pen, as in TextWidth, so
        // the measured and the drawn widths agree.
        if (!face.Render(*c, g)) continue;
        for (int gy = 0; gy < g.height; ++gy)
            for (int gx = 0; gx < g.width; ++gx) {
                // `top` counts upwards from the baseline but rows count downwards, hence the
                // subtraction: baseline 100 and top 40 start at row 60.
                const int px = x + g.left + gx, py = baseline - g.top + gy;
                if (px < 0 || py < 0 || px >= kW || py >= kH) continue;
                double& c0 = coverage[(std::size_t)py * kW + px];
                // Taking the maximum keeps the coverage within 1 where neighbouring glyphs
                // overlap.
                c0 = std::max(c0, g.coverage[(std::size_t)gy * g.width + gx] / 255.0);
            }
        x += g.advance;
    }
    return x;
}

int TextWidth(FontFace& face, const char* text) {
    int width = 0;
    for (const char* c = text; *c; ++c) {
        RenderedGlyph g;
        if (face.Render(*c, g)) width += g.advance;
    }
    return width;
}

}  // namespace

bool RenderLogo(FontFace& face, std::vector<std::uint8_t>& rgba, std::string& error) {
    std::vector<double> glint((std::size_t)kW * kH, 0.0), letters((std::size_t)kW * kH, 0.0);
    const double cx = 19.0 * kOversample, cy = 24.0 * kOversample;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            glint[(std::size_t)y * kW + x] = Glint(x + 0.5, y + 0.5, cx, cy, 18.0 * kOversample);

    // The name on two lines right of the glint, as large as fits.
    const int left = 35 * kOversample, room = kW - left - 2 * kOversample;
    // Tries 80 down to 25 oversampled pixels, a quarter of a final pixel at a time. The room is
    // 384 - 140 - 8 = 236, and only the first line is measured against it.
    int size = 20 * kOversample;
    for (; size > 6 * kOversample; --size) {
        face.SetPixelSize(size);
        if (TextWidth(face, "Glimmer") <= room) break;
    }
    // Reaching 24 means that no size fitted, since the loop ends there without trying it.
    if (size <= 6 * kOversample) {
        error = "the logo lettering does not fit";
        return false;
    }
    const int line = face.LineHeight();
    // Centres the two lines, then goes down by the ascender because DrawText wants a baseline.
    // With a line of 70 and an ascender of 56 this is (192 - 140) / 2 + 56 + 4 = 86.
    const int firstBaseline = (kH - 2 * line) / 2 + face.Ascender() + kOversample;
    DrawText(face, "Glimmer", left, firstBaseline, letters);
    DrawText(face, "fall", left + 6 * kOversample, firstBaseline + line - 2 * kOversample, letters);

    // Average each 4 × 4 block; gold letters shading lighter towards the top, a paler glint.
    rgba.assign((std::size_t)kLogoWidth * kLogoHeight * 4, 0);
    for (int y = 0; y < kLogoHeight; ++y)
        for (int x = 0; x < kLogoWidth; ++x) {
            double g = 0, t = 0;
            for (int j = 0; j < kOversample; ++j)
                for (int i = 0; i < kOversample; ++i) {
                    const std::size_t k = (std::size_t)(y * kOversample + j) * kW + x * kOversample + i;
                    g += glint[k];
                    t += letters[k];
                }
            g /= kOversample * kOversample;
            t /= kOversample * kOversample;
            // Falls from 1 in the top row to 0.65 in the bottom row, which takes the gold's green
            // from 0.92 to about 0.63.
            const double shade = 1.0 - 0.35 * y / (kLogoHeight - 1.0);
            const double gold[3] = {1.0, 0.82 * shade + 0.1, 0.45 * shade};
            const double pale[3] = {1.0, 0.97, 0.88};
            // `mix` is the letters' share of the colour: g = 0.2 and t = 0.6 give alpha 0.6 and
            // mix 0.75. The test avoids 0 / 0 where both layers are empty. The colour is not
            // multiplied by alpha.
            const double alpha = std::max(g, t), mix = alpha > 0 ? t / (g + t) : 0.0;
            std::uint8_t* out = &rgba[((std::size_t)y * kLogoWidth + x) * 4];
            for (int c = 0; c < 3; ++c)
                out[c] = (std::uint8_t)std::lround(255.0 * (gold[c] * mix + pale[c] * (1.0 - mix)));
            out[3] = (std::uint8_t)std::lround(255.0 * alpha);
        }
    return true;
}
