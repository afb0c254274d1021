/*
 * Evaluates the closed-form reflectance once total internal reflection, where n * n - 1 + u * u
 * would go negative, has returned 1.
 */
#include "hdr/fresnel.h"

#include <cmath>

float Fresnel(float u, float n) {
    u = std::fabs(u);
    if (n < 1.0f && std::sin(std::acos(std::fmin(u, 1.0f))) / n >= 1.0f) return 1.0f;
    // With n = 1 and u = 0 the formula below would divide 0 by 0.
    if (n == 1.0f) return 0.0f;
    const float g = std::sqrt(n * n - 1.0f + u * u);
    const float a = (g - u) / (g + u);
    const float b = (u * (g + u) - 1.0f) / (u * (g - u) + 1.0f);
    return 0.5f * a * a * (1.0f + b * b);
}
