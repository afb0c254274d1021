// How mesh blocks go into device buffers: index size, splitting for 16-bit devices, draw calls.
#include "content/primitive_parts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A triangle list of `triangles` triangles over `vertices` position-only vertices (x = the
// vertex's number), the corners picked so that consecutive triangles share vertices.
PRIMDATA TriangleList(DWORD vertices, DWORD triangles) {
    PRIMDATA d;
    d.dwFVF = D3DFVF_XYZ;
    d.dwStride = 12;
    // These fields are set by hand and have to agree with the two arrays filled below, at 12 bytes
    // a vertex and three indices a triangle.
    d.dwNumVertices = vertices;
    d.dwNumFaces = triangles;
    d.dwNumIndices = 3 * triangles;
    d.aVertices.resize((size_t)vertices * 12);
    for (DWORD v = 0; v < vertices; ++v) {
        const float p[3] = {(float)v, 0, 0};
        std::memcpy(&d.aVertices[12 * (size_t)v], p, 12);
    }
    // Corner k of triangle t is vertex t + 7919k, wrapped at the vertex count. With 90000 vertices
    // and 60000 triangles the last triangle is 59999, 67918, 75837, so the large mesh really uses
    // indices above 65535 and a 16-bit device cannot draw it from one base.
    for (DWORD t = 0; t < triangles; ++t)
        for (DWORD k = 0; k < 3; ++k) d.aIndices.push_back((t + k * 7919) % vertices);
    return d;
}

float VertexX(const std::vector<BYTE>& vertices, size_t v) {
    float x;
    std::memcpy(&x, &vertices[12 * v], 4);
    return x;
}

}  // namespace

TEST(PrimitiveLayout, IndexSizeAndDrawCallsFollowTheDevice) {
    struct Case {
        const char* what;
        DWORD vertices, triangles, maxVertexIndex, maxPrimitives;
        D3DFORMAT format;
        size_t parts;
        bool split;
    };
    // The second case sits on the boundary: 65536 vertices have 65535 as their largest index,
    // which still fits 16 bits.
    const Case cases[] = {
        {"small mesh", 100, 150, 0xFFFFFF, 0xFFFFF, D3DFMT_INDEX16, 1, false},
        {"exactly 65536 vertices", 65536, 30000, 0xFFFF, 0xFFFFF, D3DFMT_INDEX16, 1, false},
        {"big mesh, 32-bit device", 90000, 60000, 0xFFFFFF, 0xFFFFF, D3DFMT_INDEX32, 1, false},
        {"big mesh, 16-bit device", 90000, 60000, 0xFFFF, 0xFFFFF, D3DFMT_INDEX16, 2, true},
        {"more triangles than a call draws", 100, 2500, 0xFFFFFF, 1000, D3DFMT_INDEX16, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PRIMDATA data = TriangleList(c.vertices, c.triangles);
        PRIMLAYOUT layout;
        const char* reason = nullptr;
        ASSERT_EQ(PlanPrimitiveLayout(data, c.maxVertexIndex, c.maxPrimitives, &layout, &reason), S_OK);
        EXPECT_EQ(layout.fmtIndex, c.format);
        // The part count is a lower bound, so the planner may cut finer. 2500 triangles at 1000 a
        // call need at least three.
        EXPECT_GE(layout.aParts.size(), c.parts);
        EXPECT_EQ(!layout.aVertices.empty(), c.split);
        // The parts cover every triangle once, in order, each within the device's limits, and
        // through their base vertices address the same positions as the block.
        UINT drawn = 0;
        for (const PRIMDRAWPART& part : layout.aParts) {
            EXPECT_LE(part.nPrimCount, c.maxPrimitives);
            // Each part has to start where the one before it stopped, which rules out gaps,
            // overlaps and reordering.
            EXPECT_EQ(part.nStartIndex, 3 * drawn);
            for (UINT i = part.nStartIndex; i < part.nStartIndex + 3 * part.nPrimCount; ++i) {
                // An unsplit layout has no vertices of its own, as checked above, so there is
                // nothing to compare with the block.
                if (!c.split) continue;
                ASSERT_LT(layout.aIndices[i], part.nNumVertices);
                ASSERT_LE(part.nNumVertices, 65536u);
                // Splitting renumbers vertices, so indices cannot be compared directly. Since x
                // holds the original number, exactly representable as a float at these sizes, it
                // shows which source vertex was copied.
                ASSERT_EQ(VertexX(layout.aVertices, part.nBaseVertex + layout.aIndices[i]), (float)data.aIndices[i])
                    << i;
            }
            drawn += part.nPrimCount;
        }
        EXPECT_EQ(drawn, c.triangles);
        if (c.split) {
            EXPECT_EQ(layout.aIndices.size(), data.aIndices.size());
        } else {
            EXPECT_EQ(layout.nNumVertices, c.vertices);
        }
    }
}

TEST(PrimitiveLayout, StripBeyondSixteenBitIndicesIsRefusedOnSixteenBitDevices) {
    PRIMDATA strip = TriangleList(70000, 10);
    strip.dwPrimType = D3DPT_TRIANGLESTRIP;
    // Four strip indices make two triangles, the count expected at the end, although dwNumFaces
    // still says 10. Index 69999 is the one that does not fit 16 bits.
    strip.aIndices = {0, 1, 69999, 2};
    strip.dwNumIndices = 4;
    PRIMLAYOUT layout;
    const char* reason = nullptr;
    EXPECT_EQ(PlanPrimitiveLayout(strip, 0xFFFF, 0xFFFFF, &layout, &reason), E_FAIL);
    ASSERT_NE(reason, nullptr);
    EXPECT_NE(std::string(reason).find("more vertices than the device's indices address"), std::string::npos);
    ASSERT_EQ(PlanPrimitiveLayout(strip, 0xFFFFFF, 0xFFFFF, &layout, &reason), S_OK);
    EXPECT_EQ(layout.fmtIndex, D3DFMT_INDEX32);
    ASSERT_EQ(layout.aParts.size(), 1u);
    EXPECT_EQ(layout.aParts[0].nPrimCount, 2u);
}
