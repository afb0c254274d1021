// The program's logo: a four-pointed glint beside the name, gold on transparent.
//
// What it is for: "logo.tga", 96 × 48 with alpha, which the overlay draws at that size.
// What it is not: any other artwork; the overlay's text is drawn by the bitmap font.
// How it is used: RenderLogo(face, rgba, error) fills 96 × 48 × 4 bytes R, G, B, A.
#pragma once

#include "tools/mediagen/font_face.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int kLogoWidth = 96, kLogoHeight = 48;

bool RenderLogo(FontFace& face, std::vector<std::uint8_t>& rgba, std::string& error);
