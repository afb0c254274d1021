// The prepared font texture and its glyph table.
//
// What it is for: "HGPSEKPOP_192_512x512.tga" (512 × 512, white texels, glyph coverage in alpha)
// and ".ftc" (95 records, characters 32 ... 126, each left, top, right, bottom in texture
// coordinates as little-endian floats). The bitmap font draws such a texture with no spacing
// of its own, so each rectangle spans the glyph's whole advance and one full line height; the
// glyphs are as large as fit, since the font draws them at a quarter of their texel size.
// What it is not: the run-time rasteriser fallback of the bitmap font.
// How it is used: BuildFontAtlas(face, atlas, error), then SaveFontAtlas(dir + "/HGPSEKPOP_192_512x512", atlas).
#pragma once

#include "tools/mediagen/font_face.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kFontAtlasSize = 512;
constexpr int kFirstGlyph = 32, kGlyphCount = 95;

struct FontAtlas {
    int pixelSize = 0;                                      // the font size that fitted
    std::vector<std::uint8_t> coverage;                     // kFontAtlasSize², row 0 at the top
    std::array<std::array<float, 4>, kGlyphCount> rects{};  // left, top, right, bottom (0 ... 1)
};

bool BuildFontAtlas(FontFace& face, FontAtlas& atlas, std::string& error);
std::vector<std::uint8_t> EncodeGlyphTable(const FontAtlas& atlas);
// Writes base + ".tga" and base + ".ftc".
bool SaveFontAtlas(const std::string& base, const FontAtlas& atlas);
