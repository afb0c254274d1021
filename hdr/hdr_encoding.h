// HDR encodings: the one place where the three texel encodings, their numbers and the encoding
// pairs of the image passes are fixed.
//
// What it is for: naming what a render texture holds (plain float RGB, RGBS16 in 16-bit
// channels, RGBE8Q in 8-bit channels), which technique suffix a pass or lighting variant uses,
// and which encoding a texture format implies. The GLSL side of the same definitions is
// media/effect/hdr_encoding.glsl; the processor-side packers are in content/rgbe.h.
// What it is not: a converter; nothing here touches texels.
// How it is used: a pass takes an encoding pair index (HDR_PAIR_*) and looks up its technique
// as name + GetEncodingPairSuffix(pair); the application picks formats and derives the target
// encoding and the lighting variant from them.
#pragma once

#include "platform/d3d/d3d9_types.h"

// Target encodings.
constexpr int HDR_ENC_RGB = 0;     // float texture, the value itself
constexpr int HDR_ENC_RGBS16 = 1;  // A16B16G16R16: (L / s, s), L = value / 16384, s = sqrt(|L|)
constexpr int HDR_ENC_RGBE8Q = 2;  // A8R8G8B8: mantissas and a shared exponent of base 1.08, bias 128
constexpr int HDR_ENC_COUNT = 3;

// Encoding pairs (source -> destination) of the texture passes.
constexpr int HDR_PAIR_RGB_RGB = 0;
constexpr int HDR_PAIR_RGBS16_RGB = 1;
constexpr int HDR_PAIR_RGBE8Q_RGBE8Q = 2;
constexpr int HDR_PAIR_RGBE8Q_RGB = 3;
constexpr int HDR_PAIR_RGB_RGBS16 = 4;
constexpr int HDR_PAIR_RGBS16_RGBS16 = 5;
constexpr int HDR_PAIR_COUNT = 6;

// Lighting technique variants: the scene's target encoding, and for float targets whether the
// light-environment cube maps are RGBE8Q.
constexpr int HDR_VARIANT_FLOAT = 0;             // float targets, 16-bit cube maps
constexpr int HDR_VARIANT_RGBS16 = 1;            // A16B16G16R16 targets
constexpr int HDR_VARIANT_RGBE8Q = 2;            // A8R8G8B8 targets and cube maps
constexpr int HDR_VARIANT_FLOAT_RGBE8Q_ENV = 3;  // float targets, A8R8G8B8 cube maps
constexpr int HDR_VARIANT_COUNT = 4;

// log2(1.08) as the 32-bit float the RGBE8Q decode uses, and the RGBS16 range.
constexpr float HDR_RGBE8Q_LOG2_BASE = 0.111031309f;
constexpr float HDR_RGBS16_MAXIMUM = 16384.0f;

// The value of an RGBE8Q texel (bytes blue, green, red, exponent), as the shaders decode it:
// mantissa / 255.9999 x 1.08^(exponent - 128), the meaning the processor-side packer gives it.
void DecodeRGBE8QTexel(const BYTE bgre[4], float rgb[3]);

// "" (pair 0), "_RGBS16_RGB", "_RGBE8Q_RGBE8Q", "_RGBE8Q_RGB", "_RGB_RGBS16", "_RGBS16_RGBS16";
// null outside 0..5.
const char* GetEncodingPairSuffix(int nPair);
// The source and destination encodings of a pair, -1 outside 0..5.
int GetEncodingPairSource(int nPair);
int GetEncodingPairDestination(int nPair);
// The pair with these encodings, -1 when the passes have none.
int FindEncodingPair(int nSource, int nDestination);

// "", "_RGBS16", "_RGBE8Q", "_RGBE8Q_RGB"; null outside 0..3.
const char* GetTechniqueVariantSuffix(int nVariant);
// 2 for an RGBE8Q target, 1 for RGBS16, and for a float target 3 with an RGBE8Q environment,
// else 0.
int SelectTechniqueVariant(D3DFORMAT fmtTarget, D3DFORMAT fmtEnvironment);

// The encoding a render-target format holds: float formats RGB, A16B16G16R16 RGBS16,
// A8R8G8B8 RGBE8Q; -1 for any other format.
int GetFormatEncoding(D3DFORMAT fmt);
// R16F, G16R16F, A16B16G16R16F, R32F, G32R32F, A32B32G32R32F.
bool IsFloatFormat(D3DFORMAT fmt);
