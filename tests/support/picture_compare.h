// Test support: comparing the pictures the program saves.
//
// What it is for: end-to-end tests that tell whether two runs showed the same scene: the mean
// absolute difference of the 8-bit colour levels of two saved PNG pictures of one size.
// What it is not: a golden-image check with per-pixel tolerances.
#pragma once

#include <string>

// -1 when either picture cannot be read or their sizes differ.
double MeanPictureDifference(const std::string& pngA, const std::string& pngB);
