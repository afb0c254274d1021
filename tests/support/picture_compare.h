// Test support: reading and comparing the pictures the program saves.
//
// What it is for: tests that measure a saved PNG picture (ReadPicture, through the program's
// own picture reader) or tell whether two runs showed the same scene: the mean absolute
// difference of the 8-bit colour levels of two saved pictures of one size.
// What it is not: a golden-image check with per-pixel tolerances.
#pragma once

#include <string>
#include <vector>

// 8-bit RGB, row 0 at the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    // Rec. 601 luma of a pixel, 0..255.
    double Luma(int x, int y) const;
    // Mean of the three colour levels over [x0, x1) x [y0, y1).
    double Mean(int x0, int y0, int x1, int y1) const;
    // Mean luma over [x0, x1) x [y0, y1).
    double MeanLuma(int x0, int y0, int x1, int y1) const;
    // Mean squared Laplacian of the luma over the box (one pixel in from the picture's border):
    // the energy of the finest detail, which any blur lowers.
    double DetailEnergy(int x0, int y0, int x1, int y1) const;
};

// Empty (0 x 0) when the file cannot be read as a PNG picture.
Picture ReadPicture(const std::string& path);

// -1 when either picture cannot be read or their sizes differ.
double MeanPictureDifference(const std::string& pngA, const std::string& pngB);
