// The HDR texel helpers of the pass tests (images, textures in an encoding, decoded read-back),
// compiled into this suite as well, so that both suites decode by the same rules.
#include "gpu/hdrpass/hdr_texels.cpp"
