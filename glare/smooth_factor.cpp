/*
 * Raises the share left per tenth second to the elapsed tenths.
 */
#include "glare/smooth_factor.h"

#include <cmath>

float SmoothFactor(float a, float t) { return 1.0f - std::pow(1.0f - a, 10.0f * t); }
