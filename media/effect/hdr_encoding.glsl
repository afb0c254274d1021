// The HDR texel encodings, written once for every effect (included by TexUtil.fxo and the
// lighting effect). Values are linear RGB; the alpha of a decoded packed texel is 1.
//   RGB     float texture: the value itself.
//   RGBS16  A16B16G16R16: (L / s, s) with L = value / 16384 and s = sqrt(|L|); decoded
//           (R, G, B) x A x 16384. Lengths above 16384 are limited to it.
//   RGBE8Q  A8R8G8B8: mantissas and a shared exponent of base 1.08 (log2 1.08 = 0.111031309);
//           decoded (R, G, B) x 2^((A x 256 - 128) x 0.111031309). The encoder picks the
//           smallest exponent byte whose decoded scale holds the largest channel, so that the
//           decode maps its output back to the value within the mantissa's 8 bits.
// The processor-side packers of the same encodings are EncodeM16B16G16R16 (scale 1, maximum
// 16384) and EncodeE8R8G8B8 (base 1.08, bias 128).

#define HDR_ENC_RGB 0
#define HDR_ENC_RGBS16 1
#define HDR_ENC_RGBE8Q 2

const float HDR_RGBS16_MAXIMUM = 16384.0;
const float HDR_RGBE8Q_LOG2_BASE = 0.111031309;

vec4 DecodeRGB(vec4 texel) { return texel; }
vec4 EncodeRGB(vec4 value) { return value; }

vec4 DecodeRGBS16(vec4 texel) { return vec4(texel.rgb * (texel.a * HDR_RGBS16_MAXIMUM), 1.0); }

vec4 EncodeRGBS16(vec4 value) {
    vec3 l = max(value.rgb, vec3(0.0)) / HDR_RGBS16_MAXIMUM;
    float q = dot(l, l);
    if (q <= 0.0) return vec4(0.0);
    if (q > 1.0) {
        l *= inversesqrt(q);
        q = 1.0;
    }
    float s = sqrt(sqrt(q));  // (L.L)^(1/4) = sqrt(|L|)
    return vec4(l / s, s);
}

// The decoded scale of an RGBE8Q exponent channel a (a = byte / 255 as sampled).
float RGBE8QScale(float a) { return exp2((a * 256.0 - 128.0) * HDR_RGBE8Q_LOG2_BASE); }

vec4 DecodeRGBE8Q(vec4 texel) { return vec4(texel.rgb * RGBE8QScale(texel.a), 1.0); }

vec4 EncodeRGBE8Q(vec4 value) {
    vec3 c = max(value.rgb, vec3(0.0));
    float m = max(c.r, max(c.g, c.b));
    if (m <= 1e-32) return vec4(0.0);
    // Exponent byte e decodes to 1.08^(e x 256 / 255 - 128): the smallest e that holds m.
    float e = clamp(ceil((log2(m) / HDR_RGBE8Q_LOG2_BASE + 128.0) * (255.0 / 256.0)), 0.0, 255.0);
    if (e < 255.0 && m > RGBE8QScale(e / 255.0)) e += 1.0;
    return vec4(clamp(c / RGBE8QScale(e / 255.0), 0.0, 1.0), e / 255.0);
}
