// The order of a mesh's vertices in its device buffer.
//
// What it is for: CPrimitive's vertex buffer lists the vertices in the order in which the index
// list first uses them (vertices no index uses follow in their own order), with the indices
// renumbered to match. The triangles, their order and the order of each one's corners stay as
// they are, so a draw shades the same vertices and covers the same pixels with the same values.
// What changes is how often the driver shades a vertex again: the software rasteriser shades a
// long draw in segments and finds the vertices a segment has already shaded by their index in a
// small hashed table, which works when indices used close together are close in value: a mesh
// whose vertices are numbered in another order than its triangles run misses it.
// What it is not: a triangle reordering, which could change which of two overlapping triangles
// is drawn first.
// How it is used: VERTEXORDER order; OrderVerticesByFirstUse(data, &order); then the buffers are
// filled from order.aVertices and order.aIndices instead of the block's arrays.
#pragma once

#include "content/prim_data.h"

#include <vector>

struct VERTEXORDER {
    std::vector<BYTE> aVertices;  // the block's vertices in their new order
    std::vector<DWORD> aIndices;  // the block's indices renumbered
};

// Fills *pOrder from the block (its indices must lie below its vertex count, as ParsePVI and the
// mesh copies ensure). False when there is no memory for the copy.
bool OrderVerticesByFirstUse(const PRIMDATA& data, VERTEXORDER* pOrder);
