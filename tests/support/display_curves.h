// Test support: the two display transfers a composite may end in — the program's gamma 1/2.2 and
// the device's sRGB encoding on write — for tests that predict or compare final pictures.
#pragma once

#include <algorithm>
#include <cmath>

// The program's display gamma (unclamped, as the gamma programs write it).
inline float Gamma(float c) { return c > 0 ? std::pow(c, 1.0f / 2.2f) : 0.0f; }
// The device's sRGB encoding on write, clamped to 0 .. 1.
inline float SrgbEncode(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}
