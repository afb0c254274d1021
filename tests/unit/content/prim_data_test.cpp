/*
 * Checks the PVI mesh reader by encoding a small valid mesh with the project's own writer and then
 * damaging single header fields or bytes. The parser must accept the intact block, refuse the
 * harmful changes with a reason and leave its output as it was. Further tests cover primitive
 * counts by type and the file reader, which adds the file name to the reason and sends the same
 * text to the debug output.
 */
#include "content/prim_data.h"
#include "content/pvi_writer.h"
#include "platform/os/debug_output.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Overwrites four bytes in little-endian order, whatever the machine. The block must already reach
// at + 4. The cases below rely on these header offsets: 0 version, 4 size, 8 vertex format, 12
// stride, 16 vertex count, 20 index count, 28 primitive type, 32 vertex offset, 36 index offset.
void PutDword(Bytes& b, size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (std::uint8_t)(v >> (8 * i));
}

// A triangle list of 4 position-and-normal vertices and 2 faces.
Bytes Quad(DWORD primType = D3DPT_TRIANGLELIST, DWORD numIndices = 6) {
    float vertices[4][6] = {{0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 1}};
    // Ten entries, so numIndices may be at most 10. Each is below the vertex count of 4, which
    // keeps any such prefix valid.
    WORD indices[10] = {0, 1, 2, 0, 2, 3, 1, 2, 3, 0};
    PVIMESHDESC d;
    d.dwFVF = D3DFVF_XYZ | D3DFVF_NORMAL;
    // Three floats of position and three of normal take 6 * 4 = 24 bytes.
    d.dwStride = 24;
    d.dwPrimType = primType;
    d.dwNumFaces = 2;
    d.dwNumVertices = 4;
    d.dwNumIndices = numIndices;
    d.pVertices = vertices;
    d.pIndices = indices;
    return EncodePVI(d);
}

}  // namespace

TEST(PVI, ReadsWhatTheWriterWrites) {
    const Bytes b = Quad();
    PRIMDATA data;
    const char* reason = nullptr;
    ASSERT_EQ(ParsePVI(b.data(), b.size(), &data, &reason), S_OK) << reason;
    EXPECT_EQ(data.dwVersion, PRIMDATA_VERSION);
    EXPECT_EQ(data.dwSize, b.size());
    EXPECT_EQ(data.dwFVF, (DWORD)(D3DFVF_XYZ | D3DFVF_NORMAL));
    EXPECT_EQ(data.dwNumVertices, 4u);
    EXPECT_EQ(data.dwNumFaces, 2u);
    // Four vertices of 24 bytes make 96; the vertices are kept as raw bytes, the indices as
    // elements.
    ASSERT_EQ(data.aVertices.size(), 96u);
    ASSERT_EQ(data.aIndices.size(), 6u);
    float v2[3];
    // Vertex 2 starts at byte 48 and has the position (1, 1, 0).
    std::memcpy(v2, data.aVertices.data() + 2 * 24, 12);
    EXPECT_EQ(v2[0], 1.0f);
    EXPECT_EQ(v2[1], 1.0f);
    EXPECT_EQ(data.aIndices[5], 3);
}

TEST(PVI, HostileBlocksAreRejectedWithAReason) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        bool accepted;
    };
    // Some numbers sit right at a limit. A header takes 40 bytes, so a size of 39 fails. The count
    // 0x0AAAAAAB times 24 is 2^32 + 8, which would pass as 8 bytes in 32-bit arithmetic. The
    // second-last byte is the low half of the last index, and 4 is the first value out of range.
    // The version test looks at the upper word alone, so 0x0001FFFF still counts as 1.x.
    const Case cases[] = {
        {"version 0x0001FFFF", [](Bytes& b) { PutDword(b, 0, 0x0001FFFF); }, true},
        {"version 0x00020000", [](Bytes& b) { PutDword(b, 0, 0x00020000); }, false},
        {"version 0x0000FFFF", [](Bytes& b) { PutDword(b, 0, 0x0000FFFF); }, false},
        {"7 bytes", [](Bytes& b) { b.resize(7); }, false},
        {"size below the header", [](Bytes& b) { PutDword(b, 4, 39); }, false},
        {"size beyond the file", [](Bytes& b) { PutDword(b, 4, 0xFFFFFFF0); }, false},
        {"file cut short", [](Bytes& b) { b.pop_back(); }, false},
        {"extra bytes after the block", [](Bytes& b) { b.push_back(0); }, true},
        {"vertex count past the block", [](Bytes& b) { PutDword(b, 16, 5); }, false},
        {"vertex count wrapping 32 bits", [](Bytes& b) { PutDword(b, 16, 0x0AAAAAAB); }, false},
        {"vertex offset past the block", [](Bytes& b) { PutDword(b, 32, 0xFFFFFFF0); }, false},
        {"vertex array missing", [](Bytes& b) { PutDword(b, 32, 0); }, false},
        {"index offset past the block", [](Bytes& b) { PutDword(b, 36, 0x7FFFFFFF); }, false},
        {"index count past the block", [](Bytes& b) { PutDword(b, 20, 1000); }, false},
        {"stride below the format", [](Bytes& b) { PutDword(b, 12, 20); }, false},
        {"stride below 12", [](Bytes& b) { PutDword(b, 8, 0), PutDword(b, 12, 8); }, false},
        {"index not below the vertex count", [](Bytes& b) { b[b.size() - 2] = 4; }, false},
        {"list index count not a multiple of 3", [](Bytes& b) { PutDword(b, 20, 5); }, false},
        {"unknown primitive type", [](Bytes& b) { PutDword(b, 28, 99); }, true},
    };
    for (const Case& c : cases) {
        Bytes b = Quad();
        c.damage(b);
        PRIMDATA data;
        // A marker to show that a refused block writes nothing into the caller's data.
        data.dwNumFaces = 12345;  // untouched on failure
        const char* reason = nullptr;
        const HRESULT hr = ParsePVI(b.data(), b.size(), &data, &reason);
        EXPECT_EQ(hr, c.accepted ? S_OK : E_FAIL) << c.what;
        if (!c.accepted) {
            EXPECT_NE(reason, nullptr) << c.what;
            EXPECT_EQ(data.dwNumFaces, 12345u) << c.what;
        }
    }
}

TEST(PVI, PrimitiveCounts) {
    struct Case {
        DWORD type, indices;
        bool accepted;
        UINT primitives;
    };
    // A list gives a third of its indices, and strips and fans give two fewer than theirs: 10 make
    // 8 and 5 make 3. Strips and fans with under three indices are refused, so the subtraction
    // cannot go below zero. Other types load but count 0 primitives.
    const Case cases[] = {{D3DPT_TRIANGLELIST, 6, true, 2},
                          {D3DPT_TRIANGLESTRIP, 10, true, 8},
                          {D3DPT_TRIANGLEFAN, 5, true, 3},
                          {D3DPT_TRIANGLESTRIP, 2, false, 0},
                          {D3DPT_TRIANGLEFAN, 1, false, 0},
                          {D3DPT_LINELIST, 6, true, 0},
                          {77, 4, true, 0},
                          {D3DPT_TRIANGLELIST, 0, true, 0}};
    for (const Case& c : cases) {
        const Bytes b = Quad(c.type, c.indices);
        PRIMDATA data;
        const char* reason = nullptr;
        ASSERT_EQ(ParsePVI(b.data(), b.size(), &data, &reason), c.accepted ? S_OK : E_FAIL)
            << c.type << "/" << c.indices;
        if (c.accepted) {
            EXPECT_EQ(GetPrimitiveCount(data), c.primitives) << c.type << "/" << c.indices;
        }
    }
}

TEST(PVI, ReadFileNamesFileAndReason) {
    // This switch outlasts the test, so it is turned on again at the end.
    SetDebugOutputToStderr(false);
    ScratchDir dir;
    PRIMDATA data;
    EXPECT_EQ(ReadPVIFile(dir.Write("good.pvi", Quad()).c_str(), &data), S_OK);
    EXPECT_EQ(data.dwNumVertices, 4u);
    // Emptied so that the message found below must come from the refused file.
    ClearDebugOutput();
    Bytes bad = Quad();
    PutDword(bad, 0, 0x00020000);
    std::string reason;
    EXPECT_EQ(ReadPVIFile(dir.Write("bad.pvi", bad).c_str(), &data, &reason), E_FAIL);
    EXPECT_EQ(reason, dir.File("bad.pvi") + ": not loaded: the version is not 1.x");
    ASSERT_FALSE(DebugOutputTexts().empty());
    EXPECT_EQ(DebugOutputTexts().back(), reason + "\n");
    EXPECT_EQ(ReadPVIFile(dir.File("none.pvi").c_str(), &data, &reason), E_FAIL);
    // Only the beginning is compared, since the words after it depend on the system's error text.
    EXPECT_EQ(reason.rfind(dir.File("none.pvi") + ": not loaded: the file cannot be opened: ", 0), 0u) << reason;
    EXPECT_EQ(DebugOutputTexts().back(), reason + "\n");
    SetDebugOutputToStderr(true);
}
