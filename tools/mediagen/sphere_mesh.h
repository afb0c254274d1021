// Unit spheres of position-and-normal vertices for the default model and the sky.
//
// What it is for: "sphere4.pvi" (a geodesic sphere seen from outside) and "sphere_rv_4k.pvi"
// (a latitude-longitude sphere seen from inside). Faces are oriented for the renderer's
// Direct3D-style culling (D3DCULL_CCW culls triangles counter-clockwise on screen): a visible
// triangle is clockwise as the viewer sees it, which in left-handed coordinates means that
// (v1 − v0) × (v2 − v0) points towards the viewer.
// What it is not: a general mesh library.
// How it is used: SphereMesh m = GeodesicSphere(4); TurnInsideOut(m) for a sky; PviDesc(m).
#pragma once

#include "content/pvi_writer.h"

#include <vector>

struct SphereMesh {
    std::vector<float> vertices;  // x, y, z, nx, ny, nz per vertex (24 bytes, XYZ | NORMAL)
    std::vector<WORD> indices;    // triangle list
};

// Icosahedron with every triangle split into four `subdivisions` times, projected onto the
// sphere: 20 × 4^n faces, facing outwards.
SphereMesh GeodesicSphere(int subdivisions);
// `slices` around the Y axis, `stacks` from pole to pole, one vertex per pole, the triangles
// band by band from the top: facing outwards.
SphereMesh LatLongSphere(int slices, int stacks);
// Reverses every triangle and negates every normal, for a sphere seen from inside.
void TurnInsideOut(SphereMesh& mesh);
// The .pvi description of the mesh (the mesh must outlive it).
PVIMESHDESC PviDesc(const SphereMesh& mesh);
