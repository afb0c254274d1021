/*
 * Builds one octahedron in memory and writes it as text or bytes in several mesh formats, then
 * pairs each intact file with a damaged one. The writers share one table of corners and faces, so
 * all files describe the same solid; the glTF ones store the unit shape and leave the placing to a
 * node. A separate generator streams a dome grid of chosen size straight into a binary PLY. The
 * damage relies on the exact text and record sizes the writers produce, so a change to a writer
 * has to be checked against it.
 */
#include "tests/support/mesh_files.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

struct Octahedron {
    float unit[6][3];    // corners of the unit octahedron, also their normals
    float placed[6][3];  // corners at kOctahedronCentre, kOctahedronRadius
    int faces[8][3];     // counter-clockwise seen from outside (right-handed)
};

// Corners are numbered in pairs per axis, positive end first: 0 and 1 on x, 2 and 3 on y, 4 and 5
// on z. Each of the eight sign combinations gives one face.
Octahedron MakeOctahedron() {
    Octahedron o{};
    const float axes[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int v = 0; v < 6; ++v)
        for (int a = 0; a < 3; ++a) {
            o.unit[v][a] = axes[v][a];
            o.placed[v][a] = kOctahedronCentre[a] + kOctahedronRadius * axes[v][a];
        }
    int f = 0;
    for (int sx = 0; sx < 2; ++sx)
        for (int sy = 0; sy < 2; ++sy)
            for (int sz = 0; sz < 2; ++sz) {
                const int x = sx, y = 2 + sy, z = 4 + sz;
                // (y - x) × (z - x) points along the octant's signs when their product is positive.
                const bool even = (sx + sy + sz) % 2 == 0;
                // With all signs positive, corners 0, 2, 4 give the normal direction (1, 1, 1),
                // which is outward. Flipping one sign mirrors the triangle and would turn it
                // inward, so y and z swap places when the number of negative signs is odd.
                o.faces[f][0] = x, o.faces[f][1] = even ? y : z, o.faces[f][2] = even ? z : y;
                ++f;
            }
    return o;
}

std::string Format(const char* format, double a, double b, double c) {
    char line[160];
    std::snprintf(line, sizeof line, format, a, b, c);
    return line;
}

// Appends the value's bytes in the machine's own order, so the little-endian formats below need a
// little-endian machine. The argument's type sets the field's width, which is why the callers
// cast.
template <typename T>
void Put(std::string& out, T value) {
    out.append((const char*)&value, sizeof value);
}

std::string Obj(const Octahedron& o) {
    std::string s = "# octahedron\no octahedron\n";
    for (auto& p : o.placed) s += Format("v %g %g %g\n", p[0], p[1], p[2]);
    for (auto& n : o.unit) s += Format("vn %g %g %g\n", n[0], n[1], n[2]);
    for (auto& f : o.faces) {
        char line[80];
        // OBJ counts from 1. Each corner names its position and its normal by the same number,
        // since both lists follow the corner order.
        std::snprintf(line, sizeof line, "f %d//%d %d//%d %d//%d\n", f[0] + 1, f[0] + 1, f[1] + 1, f[1] + 1, f[2] + 1,
                      f[2] + 1);
        s += line;
    }
    // A line and a face whose corners coincide: neither is drawn.
    s += "l 1 2\nf 1//1 1//1 2//2\n";
    return s;
}

// Declares six floats per vertex, position then normal; the body must follow in that order.
std::string PlyHeader(const char* format, int vertices, int faces) {
    return std::string("ply\nformat ") + format + " 1.0\nelement vertex " + std::to_string(vertices) +
           "\nproperty float x\nproperty float y\nproperty float z\nproperty float nx\nproperty float ny\n"
           "property float nz\nelement face " +
           std::to_string(faces) + "\nproperty list uchar int vertex_indices\nend_header\n";
}

std::string PlyAscii(const Octahedron& o) {
    std::string s = PlyHeader("ascii", 6, 8);
    for (int v = 0; v < 6; ++v)
        s += Format("%g %g %g ", o.placed[v][0], o.placed[v][1], o.placed[v][2]) +
             Format("%g %g %g\n", o.unit[v][0], o.unit[v][1], o.unit[v][2]);
    for (auto& f : o.faces)
        s += "3 " + std::to_string(f[0]) + " " + std::to_string(f[1]) + " " + std::to_string(f[2]) + "\n";
    return s;
}

std::string PlyBinary(const Octahedron& o) {
    std::string s = PlyHeader("binary_little_endian", 6, 8);
    for (int v = 0; v < 6; ++v) {
        for (float p : o.placed[v]) Put(s, p);
        for (float n : o.unit[v]) Put(s, n);
    }
    // A face takes 13 bytes: the one-byte corner count and three 32-bit indices, as the header
    // declares.
    for (auto& f : o.faces) {
        Put(s, (std::uint8_t)3);
        for (int k : f) Put(s, (std::int32_t)k);
    }
    return s;
}

// The three unit corners lie on different axes, so their sum is (±1, ±1, ±1) with length sqrt(3),
// and the division gives a unit normal. This holds for this solid only.
void FaceNormal(const Octahedron& o, const int* f, float* n) {
    for (int a = 0; a < 3; ++a) n[a] = (o.unit[f[0]][a] + o.unit[f[1]][a] + o.unit[f[2]][a]) / std::sqrt(3.0f);
}

std::string StlAscii(const Octahedron& o) {
    std::string s = "solid octahedron\n";
    for (auto& f : o.faces) {
        float n[3];
        FaceNormal(o, f, n);
        s += Format("  facet normal %g %g %g\n    outer loop\n", n[0], n[1], n[2]);
        for (int k : f) s += Format("      vertex %g %g %g\n", o.placed[k][0], o.placed[k][1], o.placed[k][2]);
        s += "    endloop\n  endfacet\n";
    }
    return s + "endsolid octahedron\n";
}

// An 80-byte header, a 32-bit triangle count, then 50 bytes per triangle: twelve floats and a
// 16-bit field. Eight triangles make 484 bytes. The header does not start with "solid", the word
// that opens an ASCII STL.
std::string StlBinary(const Octahedron& o) {
    std::string s(80, ' ');
    s.replace(0, 10, "octahedron");
    Put(s, (std::uint32_t)8);
    for (auto& f : o.faces) {
        float n[3];
        FaceNormal(o, f, n);
        for (float x : n) Put(s, x);
        for (int k : f)
            for (float p : o.placed[k]) Put(s, p);
        Put(s, (std::uint16_t)0);
    }
    return s;
}

std::string Off(const Octahedron& o) {
    std::string s = "OFF\n6 8 0\n";
    for (auto& p : o.placed) s += Format("%g %g %g\n", p[0], p[1], p[2]);
    for (auto& f : o.faces)
        s += "3 " + std::to_string(f[0]) + " " + std::to_string(f[1]) + " " + std::to_string(f[2]) + "\n";
    return s;
}

// The glTF buffer: unit positions, normals, then 16-bit indices.
std::string GltfBuffer(const Octahedron& o) {
    // Yields 72 + 72 + 48 = 192 bytes. GltfJson has these offsets and lengths written out, so the
    // two must change together.
    std::string b;
    for (auto& p : o.unit)
        for (float x : p) Put(b, x);
    for (auto& n : o.unit)
        for (float x : n) Put(b, x);
    for (auto& f : o.faces)
        for (int k : f) Put(b, (std::uint16_t)k);
    return b;
}

// Turns three bytes into four digits and fills a short last group with "=": the single byte 0x41
// becomes "QQ==". The 192 bytes of the glTF buffer divide by three and need no filling.
std::string Base64(const std::string& bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t b0 = (unsigned char)bytes[i], b1 = i + 1 < bytes.size() ? (unsigned char)bytes[i + 1] : 0,
                            b2 = i + 2 < bytes.size() ? (unsigned char)bytes[i + 2] : 0;
        const std::uint32_t v = b0 << 16 | b1 << 8 | b2;
        out += kDigits[v >> 18 & 63];
        out += kDigits[v >> 12 & 63];
        out += i + 1 < bytes.size() ? kDigits[v >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

// The scene: one node that moves the unit octahedron to its place.
std::string GltfJson(size_t bufferLength, const std::string& uri) {
    // The node's translation and scale in the text repeat kOctahedronCentre and kOctahedronRadius
    // by hand. An empty uri leaves the key out, which in a GLB makes the buffer refer to the
    // binary chunk.
    const std::string length = std::to_string(bufferLength);
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],)"
           R"("nodes":[{"mesh":0,"translation":[100,200,300],"scale":[50,50,50]}],)"
           R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1},"indices":2}]}],)"
           R"("accessors":[)"
           R"({"bufferView":0,"componentType":5126,"count":6,"type":"VEC3","min":[-1,-1,-1],"max":[1,1,1]},)"
           R"({"bufferView":1,"componentType":5126,"count":6,"type":"VEC3"},)"
           R"({"bufferView":2,"componentType":5123,"count":24,"type":"SCALAR"}],)"
           R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":72},{"buffer":0,"byteOffset":72,"byteLength":72},)"
           R"({"buffer":0,"byteOffset":144,"byteLength":48}],)"
           R"("buffers":[{"byteLength":)" +
           length + (uri.empty() ? "" : R"(,"uri":")" + uri + "\"") + "}]}";
}

std::string Gltf(const Octahedron& o) {
    const std::string buffer = GltfBuffer(o);
    return GltfJson(buffer.size(), "data:application/octet-stream;base64," + Base64(buffer));
}

// A nonzero claimedBinLength is written as the binary chunk's length in place of the real one; the
// data and the file's total length stay true.
std::string Glb(const Octahedron& o, size_t claimedBinLength = 0) {
    const std::string buffer = GltfBuffer(o);
    // GLB chunks must end on a multiple of four bytes. JSON is filled with spaces, which its
    // parser skips, and binary data with zeros.
    std::string json = GltfJson(buffer.size(), "");
    while (json.size() % 4) json += ' ';
    std::string bin = buffer;
    while (bin.size() % 4) bin += '\0';
    std::string s;
    Put(s, (std::uint32_t)0x46546C67);  // "glTF"
    Put(s, (std::uint32_t)2);
    // The total counts the 12-byte file header and an 8-byte header for each of the two chunks.
    Put(s, (std::uint32_t)(12 + 8 + json.size() + 8 + bin.size()));
    Put(s, (std::uint32_t)json.size());
    Put(s, (std::uint32_t)0x4E4F534A);  // "JSON"
    s += json;
    Put(s, (std::uint32_t)(claimedBinLength ? claimedBinLength : bin.size()));
    Put(s, (std::uint32_t)0x004E4942);  // "BIN"
    return s + bin;
}

std::string Cut(const std::string& bytes, size_t keep) { return bytes.substr(0, keep); }

}  // namespace

std::vector<MeshFileCase> OctahedronFiles() {
    const Octahedron o = MakeOctahedron();
    const std::string obj = Obj(o), plyA = PlyAscii(o), plyB = PlyBinary(o), stlA = StlAscii(o), stlB = StlBinary(o),
                      off = Off(o), gltf = Gltf(o), glb = Glb(o);
    std::string objBad = obj;
    // The text sought is the degenerate face that Obj writes last, 16 characters long. Its
    // replacement asks for vertex 99 of six.
    objBad.replace(objBad.find("f 1//1 1//1 2//2"), 16, "f 1//1 2//2 99//1");
    std::string stlBad = stlA;
    // Removes the first vertex line with its newline, which leaves the first facet with two
    // corners.
    stlBad.erase(stlBad.find("      vertex"),
                 stlBad.find("\n", stlBad.find("      vertex")) + 1 - stlBad.find("      vertex"));
    std::string gltfBad = gltf;
    // Claims 99 indices where the buffer view holds 24.
    gltfBad.replace(gltfBad.find("\"count\":24"), 10, "\"count\":99");
    // The cuts count back from known records. In the ASCII PLY the first "3 " starts the face
    // list, and 20 characters before it drop the last vertex line. The binary PLY loses two faces
    // and part of a third, the binary STL most of its last triangle. The OFF file stops after one
    // of six vertices, and the GLB claims 4096 bytes for 192.
    return {
        {"OBJ", "octahedron.obj", obj, objBad, "vertex index out of range"},
        {"PLY ascii", "octahedron.ply", plyA, Cut(plyA, plyA.find("3 ") - 20), "out of range"},
        {"PLY binary", "octahedron_binary.ply", plyB, Cut(plyB, plyB.size() - 30), "out of range"},
        {"STL ascii", "octahedron.stl", stlA, stlBad, "Invalid number of vertices"},
        {"STL binary", "octahedron_binary.STL", stlB, Cut(stlB, stlB.size() - 40), "STL storage"},
        {"OFF", "octahedron.off", off, "OFF\n6 8 0\n1 2 3\n", "Validation failed"},
        {"glTF embedded", "octahedron.gltf", gltf, gltfBad, "out of range"},
        {"GLB", "octahedron.glb", glb, Glb(o, 4096), "exceeds size of actual data"},
    };
}

std::string DomeGridPly(int columns, int rows) {
    // The seam shares its vertices, so a ring has as many vertices as columns. Both counts have to
    // fit in an int.
    const int vertices = columns * (rows + 1), faces = 2 * columns * rows;
    std::string s = "ply\nformat binary_little_endian 1.0\nelement vertex " + std::to_string(vertices) +
                    "\nproperty float x\nproperty float y\nproperty float z\nelement face " + std::to_string(faces) +
                    "\nproperty list uchar int vertex_indices\nend_header\n";
    // 12 bytes for a vertex's three floats, 13 for a face's count byte and three indices.
    s.reserve(s.size() + (size_t)vertices * 12 + (size_t)faces * 13);
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Longitude across the columns, latitude from the equator to near the pole.
            const double lon = 3.14159265358979 * 2 * c / columns, lat = 1.5 * r / rows;
            // The last ring lies at latitude 1.5, short of pi/2 (about 1.571), so its vertices do
            // not collapse into one point.
            Put(s, (float)(std::cos(lat) * std::cos(lon)));
            Put(s, (float)std::sin(lat));
            Put(s, (float)(std::cos(lat) * std::sin(lon)));
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // The modulo joins the last column to the first: with 4 columns, row 0 and c = 3 give
            // a = 3, b = 0, d = 7, e = 4. The triangles (3, 7, 0) and (0, 7, 4) share the edge 0-7
            // and run counter-clockwise seen from outside.
            const std::int32_t a = r * columns + c, b = r * columns + (c + 1) % columns, d = a + columns,
                               e = b + columns;
            Put(s, (std::uint8_t)3), Put(s, a), Put(s, d), Put(s, b);
            Put(s, (std::uint8_t)3), Put(s, b), Put(s, d), Put(s, e);
        }
    return s;
}
