// A system font opened through fontconfig and rasterised with FreeType.
//
// What it is for: the glyphs of the prepared font texture and the lettering of the logo, from
// a free font installed on this system ("Liberation Sans" from fonts-liberation2 by default).
// What it is not: the program's run-time font path (that is appbase/'s bitmap font).
// How it is used: FontFace face; face.Open("Liberation Sans", true); face.SetPixelSize(56);
// face.Render('A') gives the coverage bitmap and its placement.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RenderedGlyph {
    int left = 0, top = 0;               // bitmap origin relative to the pen on the baseline (top upwards)
    int width = 0, height = 0;           // bitmap size
    int advance = 0;                     // pen advance in pixels
    std::vector<std::uint8_t> coverage;  // width × height, row 0 at the top
};

class FontFace {
public:
    FontFace();
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Finds the family through fontconfig (bold or regular) and opens it; false with `error`.
    bool Open(const std::string& family, bool bold, std::string& error);
    void SetPixelSize(int pixels);
    int Ascender() const;    // pixels above the baseline
    int LineHeight() const;  // ascender plus descender, pixels
    bool Render(char c, RenderedGlyph& glyph) const;

private:
    void* m_library = nullptr;  // FT_Library
    void* m_face = nullptr;     // FT_Face
};
