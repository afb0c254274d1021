// The decal texture "marble.dds": white marble with grey-green veins.
//
// What it is for: the texture of the decal material; D3DFMT_A8R8G8B8 with its full mip chain
// (each level the 2 × 2 average of the one above), opaque.
// What it is not: part of any light environment.
// How it is used: MakeMarbleTexture(256) gives the texture, EncodeDds its file bytes.
#pragma once

#include "platform/d3dx/texture_image.h"

// A square texture of `size` texels (a power of two) with the full chain down to 1 × 1.
TextureImage MakeMarbleTexture(UINT size);
