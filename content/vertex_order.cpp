/*
 * Walks the index list once, giving each vertex the next free place when it is first met, then
 * appends the unused ones, so every vertex is copied exactly once.
 */
#include "content/vertex_order.h"

#include <cstring>
#include <new>

bool OrderVerticesByFirstUse(const PRIMDATA& data, VERTEXORDER* pOrder) {
    constexpr DWORD kUnplaced = 0xFFFFFFFFu;
    const size_t stride = data.dwStride;
    try {
        std::vector<DWORD> placeOf(data.dwNumVertices, kUnplaced);
        pOrder->aVertices.resize(data.aVertices.size());
        pOrder->aIndices.resize(data.aIndices.size());
        DWORD next = 0;
        auto place = [&](DWORD v) {
            placeOf[v] = next;
            std::memcpy(pOrder->aVertices.data() + next * stride, data.aVertices.data() + v * stride, stride);
            ++next;
        };
        for (size_t k = 0; k < data.aIndices.size(); ++k) {
            const DWORD v = data.aIndices[k];
            // Indices 5, 2, 5 put vertex 5 at place 0 and vertex 2 at place 1, and come out as 0,
            // 1, 0.
            if (placeOf[v] == kUnplaced) place(v);
            pOrder->aIndices[k] = placeOf[v];
        }
        for (DWORD v = 0; v < data.dwNumVertices; ++v)
            if (placeOf[v] == kUnplaced) place(v);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
