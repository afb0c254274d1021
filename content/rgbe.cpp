/*
 * Packs float colours into two shared-scale texture formats and unpacks RGBE bytes to floats. The
 * three functions are independent of each other; the decoder alone uses shared state, a table of
 * powers of two filled once during static initialisation.
 */
#include "content/rgbe.h"

#include <algorithm>
#include <cmath>

namespace {

// 2^(e - 136) for every exponent byte (0 for e = 0).
struct RgbeFactors {
    float f[256];
    RgbeFactors() {
        f[0] = 0.0f;
        // The 136 is the exponent bias 128 plus 8 for the byte's fraction bits.
        for (int e = 1; e < 256; ++e) f[e] = std::ldexp(1.0f, e - 136);
    }
};
const RgbeFactors g_rgbeFactors;

}  // namespace

void EncodeE8R8G8B8(BYTE out[4], float red, float green, float blue, float base, float bias) {
    const float largest = std::max(red, std::max(green, blue));
    if (!(largest > 1e-32f)) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    // Held to a range that converts to int safely; the bias clamp below decides the result.
    const float power = std::clamp(std::log(largest) / std::log(base) + 1.0f, -1e6f, 1e6f);
    // With a base above 1, p ends up above log(largest), so the largest channel stays below full
    // scale. For 1.0 with base 1.08 and bias 128, p is 1, the byte is 237 and the exponent 129.
    int p = (int)power;
    const int biasInt = (int)bias;
    if ((float)p + bias < 0.0f)
        p = -biasInt;
    else if ((float)p + bias > 255.0f)
        p = 255 - biasInt;
    const float scale = GF_E8_SCALE / std::pow(base, (float)p);
    auto channel = [scale](float c) { return (BYTE)std::clamp(c * scale, 0.0f, GF_E8_SCALE); };
    out[0] = channel(blue);
    out[1] = channel(green);
    out[2] = channel(red);
    out[3] = (BYTE)(int)((float)p + bias);
}

void EncodeM16B16G16R16(WORD out[4], float red, float green, float blue, float scale, float maximum) {
    const float limit = maximum * 0.99999f;
    const float r = std::clamp(red * scale, 0.0f, limit);
    const float g = std::clamp(green * scale, 0.0f, limit);
    const float b = std::clamp(blue * scale, 0.0f, limit);
    const float length = std::min(std::sqrt(r * r + g * g + b * b), limit);
    // The square root splits the magnitude evenly between colour and multiplier. With red 1 and
    // maximum 16384, k is 512 and both words are 512; 512 * 512 * 16384 / 65536^2 gives 1 back.
    const float s = std::sqrt(length);
    if (!(s > 0.0f)) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    const float k = 65536.0f / std::sqrt(maximum);
    auto word = [](float v) { return (WORD)std::clamp(v, 0.0f, 65535.0f); };
    out[0] = word(k * r / s);
    out[1] = word(k * g / s);
    out[2] = word(k * b / s);
    out[3] = word(k * s);
}

void DecodeRGBE(float out[3], const BYTE rgbe[4]) {
    const float f = g_rgbeFactors.f[rgbe[3]];
    if (f == 0.0f) {
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
    out[0] = ((float)rgbe[0] + 0.5f) * f;
    out[1] = ((float)rgbe[1] + 0.5f) * f;
    out[2] = ((float)rgbe[2] + 0.5f) * f;
}
