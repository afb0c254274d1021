/*
 * Converts runs of texels between packed formats and RGBA float vectors. DecodeTexels and
 * EncodeTexels switch on the format for each texel and step by the size BytesPerTexel gives.
 * Integer channels pass through FromUnorm and ToUnorm, half floats through HalfToFloat and
 * FloatToHalf, and single floats are copied. For a format without a size, decoding yields zero
 * vectors and encoding writes nothing.
 */
#include "platform/d3dx/pixel_format.h"

#include <cmath>
#include <cstring>

namespace {

// Unsigned normalised channel of `bits` bits from a float, clamped and rounded.
std::uint32_t ToUnorm(float v, unsigned bits) {
    const float maxValue = (float)((1u << bits) - 1u);
    if (!(v > 0.0f)) return 0;  // also catches NaN
    // Settles large values and infinity before lround, whose result would be unspecified for them.
    if (v >= 1.0f) return (std::uint32_t)maxValue;
    // At 8 bits, 0.5 becomes 127.5, which lround takes away from zero to 128.
    return (std::uint32_t)std::lround(v * maxValue);
}

// Divides by the largest value rather than the number of steps, so a full channel gives exactly 1:
// 15 of 4 bits is 15 / 15.
float FromUnorm(std::uint32_t v, unsigned bits) { return (float)v / (float)((1u << bits) - 1u); }

// Load and Store go through memcpy because texel addresses need not be aligned for T.
template <class T>
T Load(const BYTE* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
void Store(BYTE* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

}  // namespace

UINT BytesPerTexel(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8: return 1;
        case D3DFMT_A4R4G4B4: return 2;
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_A8B8G8R8: return 4;
        case D3DFMT_A16B16G16R16:
        case D3DFMT_A16B16G16R16F: return 8;
        case D3DFMT_A32B32G32R32F: return 16;
        default: return 0;
    }
}

float HalfToFloat(std::uint16_t h) {
    const std::uint32_t sign = (std::uint32_t)(h & 0x8000u) << 16;
    const std::uint32_t exponent = (h >> 10) & 0x1fu;
    std::uint32_t mantissa = h & 0x3ffu;
    std::uint32_t bits;
    // Infinity and NaN: the mantissa moves up with its bits intact, so a NaN stays a NaN.
    if (exponent == 0x1f) {
        bits = sign | 0x7f800000u | (mantissa << 13);
    } else if (exponent != 0) {
        // 112 is the difference between the exponent biases, 127 - 15. Half 0x3c00 has exponent
        // 15, which becomes 127 and gives 1.0.
        bits = sign | ((exponent + 112u) << 23) | (mantissa << 13);
    } else if (mantissa == 0) {
        bits = sign;
    } else {
        // Subnormal half: normalise into a single-precision normal number.
        int e = 113;
        // Each shift doubles the mantissa and lowers the exponent to match, until the implicit bit
        // appears. The smallest half, mantissa 1, takes ten shifts, so e ends at 103 and the value
        // is 2^-24.
        while (!(mantissa & 0x400u)) {
            mantissa <<= 1;
            --e;
        }
        bits = sign | ((std::uint32_t)e << 23) | ((mantissa & 0x3ffu) << 13);
    }
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::uint16_t FloatToHalf(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    const std::uint16_t sign = (std::uint16_t)((bits >> 16) & 0x8000u);
    const std::uint32_t exponent = (bits >> 23) & 0xffu;
    const std::uint32_t mantissa = bits & 0x7fffffu;
    // Any NaN gets the 0x200 bit, since shifting its mantissa down could leave zero, which would
    // read as infinity.
    if (exponent == 0xff) return (std::uint16_t)(sign | 0x7c00u | (mantissa ? 0x200u : 0u));
    const int e = (int)exponent - 127 + 15;
    // 65536 has a single-precision exponent of 143, so e is 31 and the result is infinity.
    if (e >= 0x1f) return (std::uint16_t)(sign | 0x7c00u);
    if (e <= 0) {
        // These values are below 2^-25, half the smallest half-precision number, so they round to
        // a signed zero.
        if (e < -10) return sign;
        // Subnormal result: shift the full mantissa down with round to nearest even.
        const std::uint32_t m = mantissa | 0x800000u;
        // At e = 0 the shift is 14, one more than for normal numbers, because the implicit bit is
        // now stored. At e = -10 it is 24, which leaves rounding alone to decide between 0 and 1.
        const unsigned shift = (unsigned)(14 - e);
        std::uint32_t half = m >> shift;
        const std::uint32_t rest = m & ((1u << shift) - 1u), halfway = 1u << (shift - 1);
        if (rest > halfway || (rest == halfway && (half & 1u))) ++half;
        return (std::uint16_t)(sign | half);
    }
    std::uint32_t half = ((std::uint32_t)e << 10) | (mantissa >> 13);
    // The 13 dropped bits decide the rounding, with 0x1000 as the exact tie. 65520 lies midway
    // above 0x7bff, the largest finite half; that is odd, so it rounds up to 0x7c00.
    const std::uint32_t rest = mantissa & 0x1fffu;
    if (rest > 0x1000u || (rest == 0x1000u && (half & 1u))) ++half;  // may carry into infinity, as it should
    return (std::uint16_t)(sign | half);
}

void DecodeTexels(D3DFORMAT format, const BYTE* pSrc, UINT count, D3DXVECTOR4* pOut) {
    const UINT size = BytesPerTexel(format);
    for (UINT i = 0; i < count; ++i, pSrc += size) {
        D3DXVECTOR4& o = pOut[i];
        switch (format) {
            case D3DFMT_A8: o = {0.0f, 0.0f, 0.0f, FromUnorm(pSrc[0], 8)}; break;
            case D3DFMT_A4R4G4B4: {
                const WORD w = Load<WORD>(pSrc);
                // Alpha is in the top four bits, then red, green and blue: 0xF800 gives alpha 1
                // and red 8/15.
                o = {FromUnorm((w >> 8) & 15u, 4), FromUnorm((w >> 4) & 15u, 4), FromUnorm(w & 15u, 4),
                     FromUnorm(w >> 12, 4)};
                break;
            }
            case D3DFMT_A8R8G8B8:
            case D3DFMT_X8R8G8B8:
                // In memory the bytes run blue, green, red, alpha. The X format's fourth byte is
                // ignored and alpha reads as opaque.
                o = {FromUnorm(pSrc[2], 8), FromUnorm(pSrc[1], 8), FromUnorm(pSrc[0], 8),
                     format == D3DFMT_X8R8G8B8 ? 1.0f : FromUnorm(pSrc[3], 8)};
                break;
            case D3DFMT_A8B8G8R8:
                o = {FromUnorm(pSrc[0], 8), FromUnorm(pSrc[1], 8), FromUnorm(pSrc[2], 8), FromUnorm(pSrc[3], 8)};
                break;
            case D3DFMT_A16B16G16R16:
                o = {FromUnorm(Load<WORD>(pSrc), 16), FromUnorm(Load<WORD>(pSrc + 2), 16),
                     FromUnorm(Load<WORD>(pSrc + 4), 16), FromUnorm(Load<WORD>(pSrc + 6), 16)};
                break;
            case D3DFMT_A16B16G16R16F:
                o = {HalfToFloat(Load<WORD>(pSrc)), HalfToFloat(Load<WORD>(pSrc + 2)),
                     HalfToFloat(Load<WORD>(pSrc + 4)), HalfToFloat(Load<WORD>(pSrc + 6))};
                break;
            case D3DFMT_A32B32G32R32F:
                o = {Load<float>(pSrc), Load<float>(pSrc + 4), Load<float>(pSrc + 8), Load<float>(pSrc + 12)};
                break;
            default: o = {0.0f, 0.0f, 0.0f, 0.0f}; break;
        }
    }
}

void EncodeTexels(D3DFORMAT format, const D3DXVECTOR4* pSrc, UINT count, BYTE* pOut) {
    const UINT size = BytesPerTexel(format);
    for (UINT i = 0; i < count; ++i, pOut += size) {
        const D3DXVECTOR4& v = pSrc[i];
        switch (format) {
            // Only alpha is stored; decoding gives black for the colour.
            case D3DFMT_A8: pOut[0] = (BYTE)ToUnorm(v.w, 8); break;
            case D3DFMT_A4R4G4B4:
                Store<WORD>(pOut, (WORD)((ToUnorm(v.w, 4) << 12) | (ToUnorm(v.x, 4) << 8) | (ToUnorm(v.y, 4) << 4) |
                                         ToUnorm(v.z, 4)));
                break;
            case D3DFMT_A8R8G8B8:
            case D3DFMT_X8R8G8B8:
                pOut[0] = (BYTE)ToUnorm(v.z, 8);
                pOut[1] = (BYTE)ToUnorm(v.y, 8);
                pOut[2] = (BYTE)ToUnorm(v.x, 8);
                // The unused byte is written as 0xff, so the texel is also opaque if read as
                // A8R8G8B8.
                pOut[3] = format == D3DFMT_X8R8G8B8 ? 0xff : (BYTE)ToUnorm(v.w, 8);
                break;
            case D3DFMT_A8B8G8R8:
                pOut[0] = (BYTE)ToUnorm(v.x, 8);
                pOut[1] = (BYTE)ToUnorm(v.y, 8);
                pOut[2] = (BYTE)ToUnorm(v.z, 8);
                pOut[3] = (BYTE)ToUnorm(v.w, 8);
                break;
            case D3DFMT_A16B16G16R16:
                Store<WORD>(pOut, (WORD)ToUnorm(v.x, 16));
                Store<WORD>(pOut + 2, (WORD)ToUnorm(v.y, 16));
                Store<WORD>(pOut + 4, (WORD)ToUnorm(v.z, 16));
                Store<WORD>(pOut + 6, (WORD)ToUnorm(v.w, 16));
                break;
            case D3DFMT_A16B16G16R16F:
                // Halves are not clamped to 0..1, so negative values and values above 1 survive.
                Store<WORD>(pOut, FloatToHalf(v.x));
                Store<WORD>(pOut + 2, FloatToHalf(v.y));
                Store<WORD>(pOut + 4, FloatToHalf(v.z));
                Store<WORD>(pOut + 6, FloatToHalf(v.w));
                break;
            case D3DFMT_A32B32G32R32F:
                Store<float>(pOut, v.x);
                Store<float>(pOut + 4, v.y);
                Store<float>(pOut + 8, v.z);
                Store<float>(pOut + 12, v.w);
                break;
            default: break;
        }
    }
}
