// Bilinear lookups in a cube texture read as the 2D array of its faces (layer = face,
// +X -X +Y -Y +Z -Z; each texel its stored bits as 32-bit words): four texel fetches take the
// footprint that the device's linear cube sampler would gather, so that texels can be decoded
// before they are blended. The program unpacks the channels itself: the driver fetches a texel
// of 32-bit words somewhat faster than one of 16-bit unsigned channels. Needs hdr_encoding.glsl.

// The four texels (x, y, face) in gather order (i0, j1), (i1, j1), (i1, j0), (i0, j0), and their
// bilinear weights.
struct CubeFootprint {
    ivec3 texel[4];
    vec4 weight;
};

// The texels are those of the device's cube sampler: the face whose axis is largest, z before x
// before y where they tie; the face coordinate sc / |ma| / 2 + 1/2 computed as sc x (0.5 / |ma|)
// + 0.5, scaled by the edge length and clamped to [0, edge]; the texel pair truncates c - 0.5 and
// c + 0.5 and keeps the second within the face (the sampler clamps every cube face to its edge).
// The weights come from the face coordinates of the cube-map rules, x before y before z at ties.
CubeFootprint CubeFaceFootprint(vec3 d, int edge) {
    vec3 a = abs(d);
    CubeFootprint footprint;
    {
        int face;
        float sc, tc, ma;
        if (a.z >= max(a.x, a.y)) {
            face = d.z >= 0.0 ? 4 : 5;
            ma = a.z;
            sc = d.z >= 0.0 ? d.x : -d.x;
            tc = -d.y;
        } else if (a.x > a.y) {
            face = d.x >= 0.0 ? 0 : 1;
            ma = a.x;
            sc = d.x >= 0.0 ? -d.z : d.z;
            tc = -d.y;
        } else {
            face = d.y >= 0.0 ? 2 : 3;
            ma = a.y;
            sc = d.x;
            tc = d.y >= 0.0 ? d.z : -d.z;
        }
        precise float half_ma = 0.5 / ma;
        precise vec2 st = vec2(sc, tc) * half_ma + 0.5;
        precise vec2 c = max(min(st * float(edge), float(edge)), 0.0);
        precise vec2 c0 = c - 0.5, c1 = c + 0.5;
        ivec2 p0 = ivec2(c0), p1 = min(ivec2(c1), ivec2(edge - 1));
        footprint.texel[0] = ivec3(p0.x, p1.y, face);
        footprint.texel[1] = ivec3(p1.x, p1.y, face);
        footprint.texel[2] = ivec3(p1.x, p0.y, face);
        footprint.texel[3] = ivec3(p0.x, p0.y, face);
    }
    float sc, tc, ma;
    if (a.x >= a.y && a.x >= a.z) {
        ma = a.x;
        sc = d.x > 0.0 ? -d.z : d.z;
        tc = -d.y;
    } else if (a.y >= a.z) {
        ma = a.y;
        sc = d.x;
        tc = d.y > 0.0 ? d.z : -d.z;
    } else {
        ma = a.z;
        sc = d.z > 0.0 ? d.x : -d.x;
        tc = -d.y;
    }
    vec2 f = fract((vec2(sc, tc) / ma * 0.5 + 0.5) * float(edge) - 0.5);
    footprint.weight = vec4((1.0 - f.x) * f.y, f.x * f.y, f.x * (1.0 - f.y), (1.0 - f.x) * (1.0 - f.y));
    return footprint;
}

// A texel from its stored bits (faces read as words): 16-bit unsigned channels R, G, B, A in
// two words, or 8-bit ones in one, each scaled as the device's sampler scales it.
// Precise: the scaling must not merge with what the decoder multiplies in.
vec4 UnpackTexel(uvec2 words, bool rgba8) {
    precise vec4 texel;
    if (rgba8)
        texel = vec4((uvec4(words.x) >> uvec4(0u, 8u, 16u, 24u)) & 0xFFu) * (1.0 / 255.0);
    else
        texel = vec4(uvec4(words.x, words.x >> 16u, words.y, words.y >> 16u) & 0xFFFFu) * (1.0 / 65535.0);
    return texel;
}

// The cube's texels at the footprint of d, decoded (RGBE8Q in 8-bit texels when rgbe, else RGBS16
// in 16-bit ones) and blended.
vec3 SampleCubeFaces(usampler2DArray faces, vec3 d, bool rgbe) {
    CubeFootprint footprint = CubeFaceFootprint(d, textureSize(faces, 0).x);
    vec3 sum = vec3(0.0);
    for (int k = 0; k < 4; ++k) {
        vec4 texel = UnpackTexel(texelFetch(faces, footprint.texel[k], 0).xy, rgbe);
        sum += footprint.weight[k] * (rgbe ? DecodeRGBE8Q(texel) : DecodeRGBS16(texel)).rgb;
    }
    return sum;
}
