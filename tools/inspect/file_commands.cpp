/*
 * Implements the file commands as functions behind one table, which drives the lookup, the usage
 * text, the per-command help and the argument check. RunFileCommand finds the row, verifies the
 * number of arguments and calls the row's function, which can therefore index its arguments
 * without checking. The picture commands go through the Radiance and D3DX readers, and both mesh
 * commands share one loading step that fills a primitive and reports the bounding sphere through a
 * host object. Failures end in a single line on standard error and exit code 1.
 */
#include "tools/inspect/file_commands.h"

#include "content/hdr_image.h"
#include "content/model_loader.h"
#include "content/path.h"
#include "content/pvi_writer.h"
#include "content/radiance_reader.h"
#include "content/rgbe.h"
#include "platform/d3dx/d3dx9_tex.h"
#include "platform/d3dx/d3dx_file_io.h"
#include "platform/os/debug_output.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// One row of the command table. argCount is the exact number of words after the command name, and
// run relies on it.
struct Command {
    const char* name;
    int argCount;
    const char* usage;
    const char* help;
    int (*run)(const std::vector<std::string>& args);
};

// Returns the exit code as well, so that a command can report and leave in one statement.
int Fail(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return 1;
}

int HdrInfo(const std::vector<std::string>& args) {
    const std::string& path = args[0];
    std::vector<BYTE> bytes;
    if (FAILED(ReadWholeD3DXFile(path.c_str(), &bytes))) return Fail(path + ": cannot be read");
    RADIANCEINFO info;
    const char* reason = nullptr;
    if (FAILED(ParseRadianceHeader(bytes.data(), bytes.size(), &info, &reason)))
        return Fail(path + ": not a usable Radiance picture: " + reason);
    std::printf("header lines:\n");
    for (const std::string& line : info.headerLines) std::printf("  %s\n", line.c_str());
    std::printf("format: %s\n", info.bHasFormat ? info.format.c_str() : "(no FORMAT line)");
    std::printf("resolution line: \"%s\"\n", info.resolutionLine.c_str());
    std::printf("size: %u x %u\n", info.scanlineLength, info.scanlineCount);
    // Scanline encodings and the value range, decoded as the reader does, one scanline at a time
    // (the header has bounded its length by the file's size); failed scanlines count as black.
    unsigned kinds[4] = {};
    std::vector<BYTE> rgbe(4 * (size_t)info.scanlineLength);
    // One cursor serves all rows and is handed on by pointer, so the rows have to be decoded in
    // file order.
    RadianceCursor cursor = {bytes.data() + info.pixelOffset, bytes.data() + bytes.size()};
    // Decoded RGBE values are never negative, so 0 is a sufficient start for the maximum; the
    // minimum starts close to the largest float.
    float lo[3] = {3.4e38f, 3.4e38f, 3.4e38f}, hi[3] = {0, 0, 0};
    for (UINT row = 0; row < info.scanlineCount; ++row) {
        const RADIANCE_SCANLINE_KIND kind = DecodeRadianceScanline(&cursor, info.scanlineLength, rgbe.data(), &reason);
        // The kind indexes the array directly, so the enumeration's values must stay within 0 to
        // 3.
        ++kinds[kind];
        for (UINT x = 0; x < info.scanlineLength; ++x) {
            // Starts at zero for each pixel, so a single failed scanline brings the printed
            // minimum down to 0 in all three channels.
            float c[3] = {0, 0, 0};
            if (kind != RADIANCE_SCANLINE_FAILED) DecodeRGBE(c, &rgbe[4 * (size_t)x]);
            for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
        }
    }
    std::printf("scanlines: %u run-length, %u flat, %u flat with old-style repeats, %u failed (left black)\n",
                kinds[RADIANCE_SCANLINE_RLE], kinds[RADIANCE_SCANLINE_FLAT], kinds[RADIANCE_SCANLINE_FLAT_RUNS],
                kinds[RADIANCE_SCANLINE_FAILED]);
    std::printf("value range: red %g .. %g, green %g .. %g, blue %g .. %g\n", lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
    return 0;
}

int HdrToPfm(const std::vector<std::string>& args) {
    CHDRImage image;
    std::string reason;
    // Empties the collected messages so that those read after the load belong to this picture
    // alone.
    ClearDebugOutput();
    if (FAILED(image.LoadRadiance(args[0].c_str(), &reason))) return Fail(reason);
    // Rows that could not be decoded are converted as black, and said so.
    for (std::string text : DebugOutputTexts()) {
        while (!text.empty() && text.back() == '\n') text.pop_back();
        // Picks the notices by their wording, so it depends on the reader's messages containing
        // "left black".
        if (text.find("left black") != std::string::npos) std::fprintf(stderr, "%s\n", text.c_str());
    }
    // 64 bytes are ample: with two ten-digit sizes the text takes 3 + 10 + 1 + 10 + 1 + 5 = 30
    // characters.
    char header[64];
    const int n = std::snprintf(header, sizeof header, "PF\n%u %u\n-1.0\n", image.GetWidth(), image.GetHeight());
    std::vector<BYTE> bytes(header, header + n);
    // PFM stores the bottom row first, little-endian floats (scale -1).
    for (UINT y = image.GetHeight(); y-- > 0;) {
        // The loop tests y before lowering it, so the unsigned counter ends cleanly: height 3
        // visits rows 2, 1, 0, and height 0 visits none.
        const BYTE* row = image.GetPixel(0, y);
        // Copies the whole pitch unchanged, so it relies on rows of three packed floats in
        // little-endian order: 100 pixels have to make 1200 bytes.
        bytes.insert(bytes.end(), row, row + image.GetPitch());
    }
    if (FAILED(ReplaceD3DXFile(args[1].c_str(), bytes))) return Fail(args[1] + ": cannot be written");
    return 0;
}

// Formats without a case come back as "other"; DdsInfo prints the number beside the name, so they
// can still be told apart.
const char* FormatName(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8: return "A8R8G8B8";
        case D3DFMT_X8R8G8B8: return "X8R8G8B8";
        case D3DFMT_A8B8G8R8: return "A8B8G8R8";
        case D3DFMT_A4R4G4B4: return "A4R4G4B4";
        case D3DFMT_A8: return "A8";
        case D3DFMT_A16B16G16R16: return "A16B16G16R16";
        case D3DFMT_A16B16G16R16F: return "A16B16G16R16F";
        case D3DFMT_A32B32G32R32F: return "A32B32G32R32F";
        default: return "other";
    }
}

int DdsInfo(const std::vector<std::string>& args) {
    D3DXIMAGE_INFO info = {};
    std::string reason;
    if (FAILED(D3DXGetImageInfoFromFileA(args[0].c_str(), &info, &reason))) return Fail(reason);
    std::printf("size: %u x %u\nformat: %s (%u)\ncube map: %s\nmip levels: %u\n", info.Width, info.Height,
                FormatName(info.Format), (unsigned)info.Format,
                info.ResourceType == D3DRTYPE_CUBETEXTURE ? "yes" : "no", info.MipLevels);
    return 0;
}

// Receives the loader's callbacks. It looks for media files in the directory it is given, drops
// messages, since the reason comes back from LoadMesh, and keeps the bounding sphere for MeshInfo
// to print. The caller owns it, because the loader inside LoadMesh is gone by the time the sphere
// is read.
class ToolModelHost : public IModelHost {
public:
    CStr FindMediaFile(const CStr& name, const CStr& dir) override { return JoinPath(dir, name); }
    void ShowMessage(const char*) override {}
    void OnModelLoaded(bool, const D3DXVECTOR3& c, float r) override { centre = c, radius = r; }
    D3DXVECTOR3 centre{0, 0, 0};
    float radius = 0;
};

// Loads a mesh file of any type the program reads into the primitive the way the program does;
// false with the reason.
bool LoadMesh(const std::string& path, CPrimitive* prim, ToolModelHost* host, std::string* reason) {
    char full[PATH_MAX];
    // realpath also fails for a file that does not exist, so this catches a mistyped name. The
    // absolute path gives GetPathDir a directory even when the user typed a bare file name.
    if (!realpath(path.c_str(), full)) return *reason = path + ": cannot be opened", false;
    CModelLoader loader(host, prim);
    loader.SetModelDir(GetPathDir(full));
    loader.SetModelPath(full);
    std::string why;
    if (FAILED(loader.ReloadModel(&why))) {
        // The reason names the file by its full path; the user's own spelling is clearer.
        *reason = why.compare(0, std::strlen(full), full) == 0 ? path + why.substr(std::strlen(full))
                                                               : path + ": " + why;
        return false;
    }
    return true;
}

int MeshInfo(const std::vector<std::string>& args) {
    CPrimitive prim;
    ToolModelHost host;
    std::string reason;
    if (!LoadMesh(args[0], &prim, &host, &reason)) return Fail(reason);
    const PRIMDATA& d = *prim.GetMeshData();
    std::printf("%u faces, %u vertices\n", d.dwNumFaces, d.dwNumVertices);
    std::printf("faces: %u\nvertices: %u\nindices: %u\nvertex format: 0x%x, %u bytes\n", d.dwNumFaces, d.dwNumVertices,
                d.dwNumIndices, d.dwFVF, d.dwStride);
    std::printf("bounding sphere: centre (%g, %g, %g), radius %g\n", host.centre.x, host.centre.y, host.centre.z,
                host.radius);
    return 0;
}

int MeshToPvi(const std::vector<std::string>& args) {
    CPrimitive prim;
    ToolModelHost host;
    std::string reason;
    if (!LoadMesh(args[0], &prim, &host, &reason)) return Fail(reason);
    const PRIMDATA& d = *prim.GetMeshData();
    // 65536 vertices have indices 0 to 65535, which just fit a WORD. One more could make the
    // narrowing copy below wrap an index round to 0.
    if (d.dwNumVertices > 0x10000)
        return Fail(args[0] + ": " + std::to_string(d.dwNumVertices) +
                    " vertices: a .pvi file addresses at most 65536 with its 16-bit indices");
    // desc holds only a pointer to this narrowed copy, so the vector must live until SavePVI has
    // returned.
    const std::vector<WORD> indices(d.aIndices.begin(), d.aIndices.end());
    PVIMESHDESC desc;
    desc.dwFVF = d.dwFVF;
    desc.dwStride = d.dwStride;
    desc.dwPrimType = d.dwPrimType;
    desc.dwNumFaces = d.dwNumFaces;
    desc.dwNumVertices = d.dwNumVertices;
    desc.dwNumIndices = d.dwNumIndices;
    desc.pVertices = d.aVertices.data();
    desc.pIndices = indices.data();
    if (FAILED(SavePVI(args[1], desc))) return Fail(args[1] + ": cannot be written");
    std::printf("%s: %u faces, %u vertices\n", args[1].c_str(), d.dwNumFaces, d.dwNumVertices);
    return 0;
}

// A new row is enough to add a command. The tool's main looks here before it tests its own command
// names, so a row named like one of those would take its place.
const Command kCommands[] = {
    {"hdr-info", 1, "hdr-info FILE", "a Radiance picture's header, size, scanline encodings and value range", HdrInfo},
    {"hdr-to-pfm", 2, "hdr-to-pfm IN OUT", "the decoded floats of a Radiance picture as a PFM image", HdrToPfm},
    {"dds-info", 1, "dds-info FILE", "a .dds file's size, format, cube or not and mip levels", DdsInfo},
    {"mesh-info", 1, "mesh-info FILE",
     "face, vertex and index counts and bounding sphere of a mesh of any type the program reads", MeshInfo},
    {"mesh-to-pvi", 2, "mesh-to-pvi IN OUT", "a mesh of any type the program reads, as it loads it, written as .pvi",
     MeshToPvi},
};

// The result points into the constant table and stays valid for the whole run; null means an
// unknown name.
const Command* FindCommand(const std::string& name) {
    for (const Command& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

}  // namespace

bool IsFileCommand(const std::string& command) { return FindCommand(command) != nullptr; }

const char* FileCommandsUsage() {
    // Built on the first call and not changed afterwards, so the returned pointer stays valid for
    // later callers.
    static std::string usage;
    if (usage.empty())
        for (const Command& c : kCommands) usage += std::string("       glimmerfall-tool ") + c.usage + "\n";
    return usage.c_str();
}

int RunFileCommand(const std::string& name, const std::vector<std::string>& args) {
    const Command* c = FindCommand(name);
    // Silent, because main calls this only after IsFileCommand has accepted the name.
    if (!c) return 1;
    // Tested before the argument count, since a two-argument command would otherwise refuse the
    // single word. Help is recognised only when it stands alone: hdr-info FILE --help fails the
    // count with 2 words instead of 1.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::printf("usage: glimmerfall-tool %s\n  %s\n", c->usage, c->help);
        return 0;
    }
    if ((int)args.size() != c->argCount)
        return Fail(std::string("glimmerfall-tool ") + c->name + ": expected " + c->usage);
    SetDebugOutputToStderr(false);  // readers' reasons come back as the one error line
    return c->run(args);
}
