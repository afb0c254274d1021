// Fuzz target: the .pvi reader on arbitrary bytes; whatever it accepts is safe to draw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "content/prim_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PRIMDATA block;
    const char* reason = nullptr;
    if (FAILED(ParsePVI(data, size, &block, &reason))) {
        if (!reason) std::abort();
        return 0;
    }
    // An accepted block: arrays as large as the header says, every index addressing a vertex.
    if (block.aVertices.size() != (size_t)block.dwNumVertices * block.dwStride) std::abort();
    if (block.aIndices.size() != block.dwNumIndices) std::abort();
    for (DWORD index : block.aIndices)
        if (index >= block.dwNumVertices) std::abort();
    // Drawing reads no index past the array: a list takes three per triangle, a strip or fan two more
    // than its triangles.
    const std::uint64_t primitives = GetPrimitiveCount(block);
    const std::uint64_t read = block.dwPrimType == D3DPT_TRIANGLELIST ? 3 * primitives
                               : primitives                           ? primitives + 2
                                                                      : 0;
    if (read > block.dwNumIndices) std::abort();
    return 0;
}
