#include "hdr/tex_util_shaders.h"

// The texel of stage 0 at coordinate set 0, all four channels.
const char* const g_szTexUtilT0cpRGBA =
    "uniform sampler2D s0;\n"
    "void main() { oC0 = texture(s0, t0.xy); }\n";

// Four times the texel by c0: the factor lets a constant of 0.25 stand for 1, as the small
// programs of the older shader versions did within their [-1, 1] constant range.
const char* const g_szTexUtilT0mulRGBA =
    "uniform sampler2D s0;\n"
    "void main() { oC0 = 4.0 * texture(s0, t0.xy) * c[0]; }\n";

// Two textures read at one coordinate, weighted by c0 and c1, plus the offset in c16.
const char* const g_szTexUtilT0T1madRGBA =
    "uniform sampler2D s0;\n"
    "uniform sampler2D s1;\n"
    "void main() { oC0 = texture(s0, t0.xy) * c[0] + texture(s1, t0.xy) * c[1] + c[16]; }\n";
