#include "tools/mediagen/font_atlas.h"

#include "platform/d3dx/d3dx_file_io.h"
#include "tools/mediagen/tga_writer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kPadding = 3;  // blank texels around every rectangle, so filtering stays inside

// Lays the glyphs out at the face's current size; false when they do not fit.
bool LayOut(FontFace& face, FontAtlas& atlas) {
    const int line = face.LineHeight(), ascender = face.Ascender();
    atlas.coverage.assign((std::size_t)kFontAtlasSize * kFontAtlasSize, 0);
    int x = kPadding, y = kPadding;
    for (int i = 0; i < kGlyphCount; ++i) {
        RenderedGlyph g;
        if (!face.Render((char)(kFirstGlyph + i), g)) return false;
        // The rectangle holds the advance and any ink that overhangs it.
        const int inkLeft = std::min(0, g.left), inkRight = std::max(g.advance, g.left + g.width);
        const int width = inkRight - inkLeft;
        if (x + width + kPadding > kFontAtlasSize) {
            x = kPadding;
            y += line + kPadding;
        }
        if (y + line + kPadding > kFontAtlasSize) return false;
        const int penX = x - inkLeft, baseline = y + ascender;
        for (int gy = 0; gy < g.height; ++gy)
            for (int gx = 0; gx < g.width; ++gx) {
                const int tx = penX + g.left + gx, ty = baseline - g.top + gy;
                if (ty < y || ty >= y + line) continue;  // ink beyond the line box is cut
                atlas.coverage[(std::size_t)ty * kFontAtlasSize + tx] = g.coverage[(std::size_t)gy * g.width + gx];
            }
        const float scale = 1.0f / kFontAtlasSize;
        atlas.rects[i] = {x * scale, y * scale, (x + width) * scale, (y + line) * scale};
        x += width + kPadding;
    }
    return true;
}

}  // namespace

bool BuildFontAtlas(FontFace& face, FontAtlas& atlas, std::string& error) {
    for (int size = 64; size >= 8; --size) {
        face.SetPixelSize(size);
        if (LayOut(face, atlas)) {
            atlas.pixelSize = size;
            return true;
        }
    }
    error = "the glyphs do not fit the font texture at any size";
    return false;
}

std::vector<std::uint8_t> EncodeGlyphTable(const FontAtlas& atlas) {
    std::vector<std::uint8_t> out;
    for (const auto& rect : atlas.rects)
        for (float v : rect) {
            std::uint32_t bits;
            std::memcpy(&bits, &v, 4);
            for (int b = 0; b < 4; ++b) out.push_back((std::uint8_t)(bits >> (8 * b)));
        }
    return out;
}

bool SaveFontAtlas(const std::string& base, const FontAtlas& atlas) {
    // White everywhere, coverage in alpha, so that filtering never darkens the glyph edges.
    std::vector<std::uint8_t> rgba((std::size_t)kFontAtlasSize * kFontAtlasSize * 4, 255);
    for (std::size_t i = 0; i < atlas.coverage.size(); ++i) rgba[i * 4 + 3] = atlas.coverage[i];
    const std::vector<std::uint8_t> table = EncodeGlyphTable(atlas);
    return SaveTga(base + ".tga", kFontAtlasSize, kFontAtlasSize, rgba.data()) &&
           SUCCEEDED(ReplaceD3DXFile((base + ".ftc").c_str(), table));
}
