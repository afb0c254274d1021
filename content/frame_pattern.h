// Numbered file names of frame sequences: "out/f_%04d.png" and the like.
//
// What it is for: --record and glimmerfall-tool glare --sequence name frame n by a printf-style
// pattern with exactly one integer field (%d or %i with an optional 0 flag and a width of up to
// two digits); "%%" stands for a '%'.
// What it is not: a general printf check; any other conversion makes the pattern invalid.
// How it is used: if (IsFramePattern(p)) path = FormatFramePattern(p, n);
#pragma once

#include <string>

bool IsFramePattern(const std::string& pattern);
// The pattern with its field replaced by the number (the pattern must be valid).
std::string FormatFramePattern(const std::string& pattern, int nFrame);
