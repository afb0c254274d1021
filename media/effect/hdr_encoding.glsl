// The HDR texel encodings, written once for every effect (included by TexUtil.fxo and the
// lighting effect). Values are linear RGB; the alpha of a decoded packed texel is 1.
//   RGB     float texture: the value itself.
//   RGBS16  A16B16G16R16: (L / s, s) with L = value / 16384 and s = sqrt(|L|); decoded
//           (R, G, B) x A x 16384. Lengths above 16384 are limited to it.
//   RGBE8Q  A8R8G8B8: mantissa bytes m and a shared exponent byte e of base 1.08, bias 128
//           (log2 1.08 = 0.111031309): a texel stands for m / 255.9999 x 1.08^(e - 128), as the
//           processor-side packer writes it. Sampled as m / 255 and e / 255, that is
//           (R, G, B) x 255 / 255.9999 x 2^((A x 255 - 128) x 0.111031309). The encoder picks the
//           packer's exponent and rounds the mantissas, so its bytes are the packer's or one
//           above.
// Packed texels must not be filtered by the texture units: interpolating the bytes of a bright
// and a dark texel interpolates their exponent (RGBE8Q) or scale (RGBS16) and gives neither
// value. SampleRGBE8Q and SampleRGBS16 filter bilinearly after decoding instead.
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

const float HDR_RGBE8Q_MANTISSA_SCALE = 255.9999;  // the 32-bit float 255.99989318847656

// The decoded scale of a sampled RGBE8Q texel's exponent channel a = e / 255, mantissa included.
float RGBE8QScale(float a) {
    return (255.0 / HDR_RGBE8Q_MANTISSA_SCALE) * exp2((a * 255.0 - 128.0) * HDR_RGBE8Q_LOG2_BASE);
}

vec4 DecodeRGBE8Q(vec4 texel) { return vec4(texel.rgb * RGBE8QScale(texel.a), 1.0); }

// The packer's exponent, p = trunc(log_1.08(m) + 1) held to the byte range; the mantissas
// c x 255.9999 / 1.08^p are rounded rather than truncated (within the byte), which halves the
// quantisation error of passes that re-encode their sums.
vec4 EncodeRGBE8Q(vec4 value) {
    vec3 c = max(value.rgb, vec3(0.0));
    float m = max(c.r, max(c.g, c.b));
    if (m <= 1e-32) return vec4(0.0);
    float p = clamp(trunc(log2(m) / HDR_RGBE8Q_LOG2_BASE + 1.0), -128.0, 127.0);
    vec3 mantissas = c * (HDR_RGBE8Q_MANTISSA_SCALE * exp2(-p * HDR_RGBE8Q_LOG2_BASE));
    return vec4(clamp(floor(mantissas + 0.5), 0.0, 255.0), p + 128.0) / 255.0;
}

// ---- bilinear filtering of packed textures, after decoding ----
// The 2 x 2 footprint of uv comes from gathers at the corner its four texels share, so the
// footprint cannot disagree with the weights computed here, and the sampler's address mode
// (clamp, or a black border) applies to texels outside as it would to a filtered sample.
// texel[k] in gather order: (x0, y1), (x1, y1), (x1, y0), (x0, y0); w[k] their weights.
void GatherFootprint(sampler2D tex, vec2 uv, out vec4 texel[4], out vec4 w) {
    vec2 size = vec2(textureSize(tex, 0));
    vec2 p = uv * size - 0.5;
    vec2 p0 = floor(p);
    // Weights in steps of 1/256, as the texture units filter: a coordinate meant for a texel
    // centre then reads that texel alone.
    vec2 f = round((p - p0) * 256.0) / 256.0;
    vec2 corner = (p0 + 1.0) / size;
    vec4 r = textureGather(tex, corner, 0);
    vec4 g = textureGather(tex, corner, 1);
    vec4 b = textureGather(tex, corner, 2);
    vec4 a = textureGather(tex, corner, 3);
    for (int k = 0; k < 4; ++k) texel[k] = vec4(r[k], g[k], b[k], a[k]);
    w = vec4((1.0 - f.x) * f.y, f.x * f.y, f.x * (1.0 - f.y), (1.0 - f.x) * (1.0 - f.y));
}

vec4 SampleRGBE8Q(sampler2D tex, vec2 uv) {
    vec4 texel[4];
    vec4 w;
    GatherFootprint(tex, uv, texel, w);
    return DecodeRGBE8Q(texel[0]) * w[0] + DecodeRGBE8Q(texel[1]) * w[1] + DecodeRGBE8Q(texel[2]) * w[2] +
           DecodeRGBE8Q(texel[3]) * w[3];
}

vec4 SampleRGBS16(sampler2D tex, vec2 uv) {
    vec4 texel[4];
    vec4 w;
    GatherFootprint(tex, uv, texel, w);
    return DecodeRGBS16(texel[0]) * w[0] + DecodeRGBS16(texel[1]) * w[1] + DecodeRGBS16(texel[2]) * w[2] +
           DecodeRGBS16(texel[3]) * w[3];
}

// Values as this device's render targets store them, for passes that take a value they also
// write in the same draw. Half float: rounded toward zero to 11 significant bits (the float's
// mantissa cut to 10 bits), or to a multiple of 2^-24 below 2^-14, where scaling by powers of two
// is exact. 16-bit unsigned: clamped to [0, 1] and rounded to the nearest of 65535 steps, ties to
// even.
vec4 StoredHalf(vec4 v) {
    vec4 cut = uintBitsToFloat(floatBitsToUint(v) & 0xFFFFE000u);
    vec4 small = trunc(v * 16777216.0) * (1.0 / 16777216.0);
    return mix(cut, small, lessThan(abs(v), vec4(1.0 / 16384.0)));
}
vec4 StoredUnorm16(vec4 v) { return roundEven(clamp(v, 0.0, 1.0) * 65535.0) * (1.0 / 65535.0); }
