// The processor-side HDR pixel packers and the Radiance RGBE decoder.
//
// What it is for: turning float colours into the two packed encodings that ordinary 32- and
// 64-bit textures hold (E8R8G8B8 with a configurable exponent base and bias, M16B16G16R16 with a
// shared multiplier), and decoding the RGBE pixels of Radiance pictures. The device shaders
// decode the same encodings; tests compare both sides.
// What it is not: the Radiance file reader (content/radiance_reader.h) or a colour converter.
// How it is used: EncodeE8R8G8B8(bytes, r, g, b, 1.08f, 128.0f) fills blue, green, red and the
// exponent; EncodeM16B16G16R16(words, r, g, b, 1.0f, 16384.0f) fills red, green, blue and the
// multiplier; DecodeRGBE(rgb, rgbe) reads red, green, blue, exponent bytes.
#pragma once

#include "platform/d3d/d3d9_types.h"

// 255.9999 as the 32-bit float the packers scale with.
constexpr float GF_E8_SCALE = 255.9999f;

// A stored pixel stands for channel = byte / 255.9999 * base^(exponent - bias).
void EncodeE8R8G8B8(BYTE out[4], float red, float green, float blue, float base, float bias);
// A stored pixel stands for channel = word * multiplier * maximum / 65536^2.
void EncodeM16B16G16R16(WORD out[4], float red, float green, float blue, float scale, float maximum);
// Exponent 0 is black; otherwise each component is (byte + 0.5) * 2^(exponent - 136).
void DecodeRGBE(float out[3], const BYTE rgbe[4]);
