/*
 * Asks fontconfig for the file that best matches a family name, opens it with FreeType and hands
 * out glyph bitmaps and metrics in whole pixels. Open must succeed before a size, a metric or a
 * glyph is asked for, since those members use the face unchecked. The pixel size is state of the
 * face: it has to be set before metrics or glyphs are read, and it holds until it is changed.
 */
#include "tools/mediagen/font_face.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

bool FindFontFile(const std::string& family, bool bold, std::string& file, int& index) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)family.c_str());
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // fontconfig returns the closest font, so a family that is not installed usually gives a
    // substitute and not a failure.
    FcPattern* match = FcFontMatch(config, pattern, &result);
    bool found = false;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        // The path belongs to the match pattern, so it is copied before the pattern is destroyed.
        file = (const char*)path;
        // A collection file holds several faces and the index picks one; without an index the
        // first face is taken.
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        found = true;
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return found;
}

}  // namespace

FontFace::FontFace() = default;

FontFace::~FontFace() {
    // The face goes before the library it was made from, because FT_Done_FreeType also frees the
    // faces still open in it.
    if (m_face) FT_Done_Face((FT_Face)m_face);
    if (m_library) FT_Done_FreeType((FT_Library)m_library);
}

bool FontFace::Open(const std::string& family, bool bold, std::string& error) {
    std::string file;
    int index = 0;
    if (!FindFontFile(family, bold, file, index)) {
        error = "no font found for \"" + family + "\"";
        return false;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) {
        error = "FreeType cannot start";
        return false;
    }
    // Stored before the face is opened, so that the destructor frees the library even if
    // FT_New_Face fails.
    m_library = library;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), index, &face)) {
        error = file + ": FreeType cannot open the font";
        return false;
    }
    m_face = face;
    return true;
}

void FontFace::SetPixelSize(int pixels) { FT_Set_Pixel_Sizes((FT_Face)m_face, 0, (FT_UInt)pixels); }

// FreeType metrics count 64ths of a pixel, so 3264 >> 6 gives 51.
int FontFace::Ascender() const { return (int)(((FT_Face)m_face)->size->metrics.ascender >> 6); }

int FontFace::LineHeight() const {
    // The descender is negative below the baseline, so subtracting it adds its depth: 51 and -12
    // pixels give 63.
    const FT_Size_Metrics& m = ((FT_Face)m_face)->size->metrics;
    return (int)((m.ascender - m.descender) >> 6);
}

bool FontFace::Render(char c, RenderedGlyph& glyph) const {
    FT_Face face = (FT_Face)m_face;
    if (FT_Load_Char(face, (FT_ULong)(unsigned char)c, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) return false;
    const FT_GlyphSlot slot = face->glyph;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = (int)slot->bitmap.width;
    glyph.height = (int)slot->bitmap.rows;
    // Adding half of 64 rounds to the nearest pixel: 1000 gives 1032 >> 6 = 16.
    glyph.advance = (int)((slot->advance.x + 32) >> 6);
    glyph.coverage.assign((std::size_t)glyph.width * glyph.height, 0);
    // Source rows lie `pitch` bytes apart, which may be more than the width; the copy packs them
    // tightly.
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            glyph.coverage[(std::size_t)y * glyph.width + x] = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
    return true;
}
