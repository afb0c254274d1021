// Vertices in the order of first use: every corner keeps its vertex, the index list its shape.
#include "content/vertex_order.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Position-only vertices whose x is the vertex's number in the block.
PRIMDATA Block(DWORD vertices, const std::vector<DWORD>& indices) {
    PRIMDATA d;
    d.dwFVF = D3DFVF_XYZ;
    d.dwStride = 12;
    d.dwNumVertices = vertices;
    d.dwNumIndices = (DWORD)indices.size();
    d.dwNumFaces = d.dwNumIndices / 3;
    d.aVertices.resize((size_t)vertices * 12);
    for (DWORD v = 0; v < vertices; ++v) {
        const float p[3] = {(float)v, -1.0f, 2.0f};
        std::memcpy(&d.aVertices[12 * (size_t)v], p, 12);
    }
    d.aIndices = indices;
    return d;
}

// The block's vertex number a vertex of the new order came from.
DWORD Origin(const VERTEXORDER& order, size_t v) {
    float p[3];
    std::memcpy(p, &order.aVertices[12 * v], 12);
    return (DWORD)p[0];
}

}  // namespace

TEST(VertexOrder, VerticesFollowTheirFirstUseAndEveryCornerKeepsItsVertex) {
    struct Case {
        const char* what;
        DWORD vertices;
        std::vector<DWORD> indices;
        std::vector<DWORD> order;  // block vertex at each new place
    };
    const Case cases[] = {
        {"already in order", 4, {0, 1, 2, 2, 1, 3}, {0, 1, 2, 3}},
        {"reversed", 4, {3, 2, 1, 1, 2, 0}, {3, 2, 1, 0}},
        {"rings drawn across", 6, {0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5}, {0, 3, 1, 4, 2, 5}},
        {"unused vertices last, in their order", 6, {4, 1, 2}, {4, 1, 2, 0, 3, 5}},
        {"no indices", 2, {}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PRIMDATA block = Block(c.vertices, c.indices);
        VERTEXORDER order;
        ASSERT_TRUE(OrderVerticesByFirstUse(block, &order));
        ASSERT_EQ(order.aVertices.size(), block.aVertices.size());
        ASSERT_EQ(order.aIndices.size(), block.aIndices.size());
        std::vector<DWORD> origins;
        for (size_t v = 0; v < c.vertices; ++v) origins.push_back(Origin(order, v));
        EXPECT_EQ(origins, c.order);
        for (size_t k = 0; k < c.indices.size(); ++k) {
            EXPECT_EQ(Origin(order, order.aIndices[k]), c.indices[k]) << "corner " << k;
            EXPECT_EQ(std::memcmp(&order.aVertices[12 * order.aIndices[k] + 4], &block.aVertices[12 * c.indices[k] + 4],
                                  8),
                      0);
        }
    }
}
