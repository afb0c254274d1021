/*
 * Loads a mesh file with Assimp in a forked child process, so that a crash, a hang or runaway
 * memory use there costs only that import. The child flattens the scene into one vertex and index
 * list and writes it to a pipe; the parent reads the pipe under a time and size limit, reaps the
 * child, and turns its exit status into a reason or its bytes into the mesh. The stream is a
 * header, then all positions, all normals and all indices, and ImportInChild and DecodeChildOutput
 * must agree on that layout.
 */
#include "platform/d3dx/mesh_file_import.h"
#include "platform/d3dx/mesh_normals.h"

#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr std::uint32_t kMagic = 0x48534D58;  // "XMSH"
// The child's exit codes besides 0.
constexpr int kExitWriteFailed = 2;
constexpr int kExitTooLarge = 3;
constexpr int kExitMemoryLimit = 4;

// Bytes of address space the calling process has mapped now (0 when unknown).
std::uint64_t MappedBytes() {
    // The first number in statm is the total mapped size in pages, hence the multiplication by the
    // page size.
    unsigned long long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
    std::fclose(statm);
    return pages * (std::uint64_t)::sysconf(_SC_PAGESIZE);
}

// In the child: no more than `allowance` bytes of address space beyond what the fork inherited;
// an allocation past it ends the child with kExitMemoryLimit, so the parent can name the limit.
void LimitChildMemory(std::uint64_t allowance) {
    // RLIMIT_AS counts the whole address space, including what the fork copied from the parent, so
    // the allowance is added to that. With 3 GiB already mapped and an allowance of 1 GiB the
    // limit is 4 GiB. When the size is unknown no limit is set, since the bare allowance could lie
    // below what is already in use.
    const std::uint64_t mapped = MappedBytes();
    if (mapped > 0) {
        const rlimit limit = {(rlim_t)(mapped + allowance), (rlim_t)(mapped + allowance)};
        ::setrlimit(RLIMIT_AS, &limit);
    }
    // operator new calls this handler when it cannot get memory; leaving from here gives the
    // parent a distinct exit code instead of an exception.
    std::set_new_handler([] { ::_exit(kExitMemoryLimit); });
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = (const char*)data;
    // A write to a pipe may take only part of the data, so the loop goes on from where the last
    // one stopped. A size of 0 succeeds without a write.
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= (size_t)n;
    }
    return true;
}

// In the child: import, flatten and write the mesh to fd. Returns the exit code.
int ImportInChild(const char* path, int fd) {
    Assimp::Importer importer;
    // Points and lines are removed; triangles whose corners coincide are dropped (not those that
    // are merely small: fine scans in large units are full of them).
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    importer.SetPropertyBool(AI_CONFIG_PP_FD_REMOVE, true);
    importer.SetPropertyBool(AI_CONFIG_PP_FD_CHECKAREA, false);
    // Bind pose with the nodes' transforms applied, triangles only, left-handed coordinates with
    // clockwise winding, identical vertices shared. Missing normals are made by the parent, on
    // the final winding.
    const unsigned flags = aiProcess_ValidateDataStructure | aiProcess_Triangulate | aiProcess_PreTransformVertices |
                           aiProcess_FindDegenerates | aiProcess_SortByPType | aiProcess_JoinIdenticalVertices |
                           aiProcess_ConvertToLeftHanded;
    const aiScene* scene = importer.ReadFile(path, flags);
    if (!scene) {
        const char* error = importer.GetErrorString();
        // A failed import still exits with 0: the marker stands where the vertex count would be,
        // and the length and text of Assimp's message follow it.
        const std::uint32_t header[2] = {kMagic, 0xFFFFFFFFu};
        const std::uint32_t length = (std::uint32_t)std::strlen(error);
        WriteAll(fd, header, sizeof header);
        WriteAll(fd, &length, 4);
        WriteAll(fd, error, length);
        return 0;
    }
    // This pass counts with the same tests as the writing passes below. The header goes out first,
    // so a mesh or face skipped in one place but not in the other would make the size check in
    // DecodeChildOutput fail.
    std::uint64_t vertices = 0, triangles = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        if (!(mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) continue;
        vertices += mesh->mNumVertices;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) triangles += mesh->mFaces[f].mNumIndices == 3;
    }
    if (vertices > GF_MAX_IMPORTED_MESH_ELEMENTS || triangles > GF_MAX_IMPORTED_MESH_ELEMENTS) return kExitTooLarge;
    const std::uint32_t header[3] = {kMagic, (std::uint32_t)vertices, (std::uint32_t)triangles};
    if (!WriteAll(fd, header, sizeof header)) return kExitWriteFailed;
    // One pass each for positions, normals and indices, so that each forms a single block over all
    // meshes and the parent can copy it in one go.
    for (int pass = 0; pass < 3; ++pass) {
        // Indices are local to each mesh, so they are shifted by the vertices of the meshes before
        // it. After a first mesh of 4 vertices, index 2 of the second becomes 6. The sum restarts
        // with each pass.
        std::uint32_t base = 0;
        for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
            const aiMesh* mesh = scene->mMeshes[m];
            if (!(mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) continue;
            std::vector<float> floats;
            std::vector<std::uint32_t> ints;
            for (unsigned v = 0; pass < 2 && v < mesh->mNumVertices; ++v) {
                // A mesh without normals sends zeros, which FillMissingNormals in the parent takes
                // as the sign of a missing normal.
                const aiVector3D p = pass == 0 ? mesh->mVertices[v]
                                               : (mesh->mNormals ? mesh->mNormals[v] : aiVector3D(0, 0, 0));
                floats.insert(floats.end(), {p.x, p.y, p.z});
            }
            for (unsigned f = 0; pass == 2 && f < mesh->mNumFaces; ++f) {
                const aiFace& face = mesh->mFaces[f];
                if (face.mNumIndices != 3) continue;
                for (int k = 0; k < 3; ++k) ints.push_back(base + face.mIndices[k]);
            }
            // One of the two vectors is empty in each pass, and writing it does nothing.
            if (!WriteAll(fd, floats.data(), floats.size() * 4) || !WriteAll(fd, ints.data(), ints.size() * 4))
                return kExitWriteFailed;
            base += mesh->mNumVertices;
        }
    }
    return 0;
}

double Now() {
    // The monotonic clock does not jump when the system time is set, so the deadline holds.
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

enum class ReadEnd { Closed, TimedOut, TooMuch };

// Reads everything the child writes until it closes the pipe, the time runs out or it has
// written more than `limit` bytes.
ReadEnd ReadUntilClosed(int fd, std::vector<char>* pOut, double deadline, size_t limit) {
    char buffer[65536];
    for (;;) {
        const double left = deadline - Now();
        if (left <= 0) return ReadEnd::TimedOut;
        pollfd p = {fd, POLLIN, 0};
        // The wait is cut to whole milliseconds and then raised by one; otherwise a remainder of
        // 0.4 ms would become a poll of 0 and end the wait early.
        const int ready = ::poll(&p, 1, (int)(left * 1000) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return ReadEnd::TimedOut;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 bytes means that every write end is closed, the normal end of the child's
        // output.
        if (n <= 0) return ReadEnd::Closed;
        // Tested before the bytes are added, so the buffer never grows past the limit.
        if (pOut->size() + (size_t)n > limit) return ReadEnd::TooMuch;
        pOut->insert(pOut->end(), buffer, buffer + n);
    }
}

// Rounds up, so 1 byte shows as 1 MiB and 1.5 MiB as 2 MiB.
std::string MiB(std::uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB"; }

// Vertices the file gives no normal (zero) get the smooth one of the faces around them.
void FillMissingNormals(IMPORTEDMESH* pMesh) {
    const size_t count = pMesh->positions.size() / 3;
    std::vector<float> smooth;
    for (size_t v = 0; v < count; ++v) {
        const float* n = &pMesh->normals[3 * v];
        if (n[0] != 0 || n[1] != 0 || n[2] != 0) continue;
        // The smooth normals of the whole mesh are computed at the first vertex that needs one and
        // reused for the rest; a mesh with all its normals skips the work.
        if (smooth.empty())
            ComputeVertexNormals(pMesh->positions.data(), 12, count, pMesh->indices.data(), 4, pMesh->indices.size(),
                                 &smooth);
        std::memcpy(&pMesh->normals[3 * v], &smooth[3 * v], 12);
    }
}

// Turns the child's bytes into the mesh; false with a reason when they do not add up.
bool DecodeChildOutput(const std::vector<char>& bytes, IMPORTEDMESH* pMesh, std::string* pReason) {
    std::uint32_t header[3] = {};
    // Eight bytes, the magic and the second word, are common to the result and the error form, so
    // they are enough to tell which one came.
    if (bytes.size() < 8) return *pReason = "the importer gave no result", false;
    std::memcpy(header, bytes.data(), 8);
    if (header[0] != kMagic) return *pReason = "the importer gave no result", false;
    if (header[1] == 0xFFFFFFFFu) {
        std::uint32_t length = 0;
        if (bytes.size() >= 12) std::memcpy(&length, bytes.data() + 8, 4);
        *pReason = bytes.size() == 12 + (size_t)length ? std::string(bytes.data() + 12, length) : "the importer failed";
        if (pReason->empty()) *pReason = "the importer failed";
        return false;
    }
    if (bytes.size() < 12) return *pReason = "the importer's result is cut short", false;
    std::memcpy(header, bytes.data(), 12);
    const std::uint64_t vertices = header[1], triangles = header[2];
    // The counts are bounded before they are used to work out sizes or to resize the vectors.
    if (vertices > GF_MAX_IMPORTED_MESH_ELEMENTS || triangles > GF_MAX_IMPORTED_MESH_ELEMENTS)
        return *pReason = "the mesh is larger than the loader allows", false;
    // A vertex takes 24 bytes (position and normal, three floats each) and a triangle 12 (three
    // 32-bit indices). A cube of 24 vertices and 12 triangles needs 12 + 576 + 144 = 732 bytes,
    // with normals starting at 300 and indices at 588.
    if (bytes.size() != 12 + vertices * 24 + triangles * 12)
        return *pReason = "the importer's result is cut short", false;
    if (vertices == 0 || triangles == 0) return *pReason = "the file holds no triangles", false;
    const char* at = bytes.data() + 12;
    pMesh->positions.resize(vertices * 3);
    pMesh->normals.resize(vertices * 3);
    pMesh->indices.resize(triangles * 3);
    std::memcpy(pMesh->positions.data(), at, vertices * 12);
    std::memcpy(pMesh->normals.data(), at + vertices * 12, vertices * 12);
    std::memcpy(pMesh->indices.data(), at + vertices * 24, triangles * 12);
    // Must come before FillMissingNormals, which hands these indices to ComputeVertexNormals along
    // with the vertex count.
    for (std::uint32_t index : pMesh->indices)
        if (index >= vertices) return *pReason = "the importer gave an index past the vertices", false;
    for (float p : pMesh->positions)
        if (!std::isfinite(p)) return *pReason = "a vertex position is not a finite number", false;
    // A normal component that is not finite becomes 0 rather than failing the mesh; if that leaves
    // the whole normal zero, the smooth one replaces it.
    for (float& n : pMesh->normals)
        if (!std::isfinite(n)) n = 0.0f;
    FillMissingNormals(pMesh);
    return true;
}

}  // namespace

const std::vector<std::string>& ImportedMeshExtensions() {
    static const std::vector<std::string> extensions = {".x",    ".obj", ".ply", ".stl", ".off",
                                                        ".gltf", ".glb", ".fbx", ".dae", ".3ds"};
    return extensions;
}

bool IsImportedMeshFile(const std::string& path) {
    // Searching for the slash as well keeps a dot in a folder name from counting: "a.b/mesh" stops
    // at the slash and is refused, while "dir/Model.OBJ" yields ".OBJ", lowered to ".obj" for the
    // lookup.
    const size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.') return false;
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    const auto& known = ImportedMeshExtensions();
    return std::find(known.begin(), known.end(), ext) != known.end();
}

bool ImportMeshFileFlattened(const char* path, IMPORTEDMESH* pMesh, std::string* pReason) {
    *pMesh = IMPORTEDMESH();
    // The returns below use the comma operator: the reason is assigned first, then false is
    // returned.
    struct stat st;
    if (!path || ::stat(path, &st) != 0 || ::access(path, R_OK) != 0)
        return *pReason = "the file cannot be opened", false;
    if (!S_ISREG(st.st_mode)) return *pReason = "it is not a regular file", false;
    const std::uint64_t allowance = ImportMemoryAllowance((std::uint64_t)st.st_size);
    int fds[2];
    // Close-on-exec keeps the pipe out of programs that other code in the process may start
    // meanwhile; a write end held there would delay the end of the stream.
    if (::pipe2(fds, O_CLOEXEC) != 0) return *pReason = "no pipe for the importer", false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return *pReason = "the importer cannot be started", false;
    }
    // The child leaves through _exit, which runs no exit handlers and flushes no stdio buffers
    // copied from the parent.
    if (child == 0) {
        ::close(fds[0]);
        LimitChildMemory(allowance);
        const int code = ImportInChild(path, fds[1]);
        ::close(fds[1]);
        ::_exit(code);
    }
    ::close(fds[1]);
    // The parent has closed its own write end by now; while it stayed open, reading would never
    // reach the end of the stream.
    std::vector<char> bytes;
    // Header, then 36 bytes per allowed element (24 for a vertex, 12 for a triangle), plus some
    // room to spare.
    const size_t limit = 12 + (size_t)GF_MAX_IMPORTED_MESH_ELEMENTS * 36 + 4096;
    const ReadEnd end = ReadUntilClosed(fds[0], &bytes, Now() + GF_MESH_IMPORT_TIME_LIMIT, limit);
    ::close(fds[0]);
    // A child stopped for time or size may still be running, so it is killed before the wait,
    // which would otherwise last until it finished by itself. The wait is needed on every path, so
    // that no zombie remains.
    if (end != ReadEnd::Closed) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Our own kill also shows up as a signal in the status, so these two cases are reported before
    // the crash test.
    if (end == ReadEnd::TimedOut)
        return *pReason = "the importer passed its time limit of " + std::to_string(GF_MESH_IMPORT_TIME_LIMIT) +
                          " s and was stopped",
               false;
    if (end == ReadEnd::TooMuch)
        return *pReason = "the importer gave more than the loader allows and was stopped", false;
    if (WIFSIGNALED(status))
        return *pReason = std::string("the importer crashed on the file (signal ") + std::to_string(WTERMSIG(status)) +
                          ")",
               false;
    // The exit code is only meaningful after a normal exit; -1 matches none of the child's codes
    // and ends in the general failure.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == kExitMemoryLimit)
        return *pReason = "the importer passed its memory limit of " + MiB(allowance) + " for a file of " +
                          std::to_string((unsigned long long)st.st_size) + " bytes and was stopped",
               false;
    if (code == kExitTooLarge) return *pReason = "the mesh is larger than the loader allows", false;
    if (code != 0) return *pReason = "the importer failed", false;
    return DecodeChildOutput(bytes, pMesh, pReason);
}
