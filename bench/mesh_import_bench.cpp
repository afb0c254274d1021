// Importing a 1,000,000-triangle binary PLY (a dome of 501,000 vertices) through the isolated
// importer child, and building the model's mesh block from it, as the program loads a user's
// model. Counters: the importer child's peak resident memory and the benchmark process's own.
// The frame time of the same model comes from `glimmerfall --bench --model FILE`.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "content/primitive.h"
#include "platform/d3dx/mesh_file_import.h"
#include "tests/support/mesh_files.h"

namespace {

const std::string& MillionTrianglePly() {
    static const std::string path = [] {
        const std::string p = "/tmp/gf_bench_dome_1m.ply";
        const std::string bytes = DomeGridPly(1000, 500);
        if (std::FILE* f = std::fopen(p.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return p;
    }();
    return path;
}

double PeakMiB(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

void BM_ImportMillionTriangles(benchmark::State& state) {
    const std::string& path = MillionTrianglePly();
    for (auto _ : state) {
        IMPORTEDMESH mesh;
        std::string reason;
        if (!ImportMeshFileFlattened(path.c_str(), &mesh, &reason)) {
            state.SkipWithError(reason.c_str());
            break;
        }
        CPrimitive primitive;
        if (FAILED(primitive.CreateFromImportedMesh(mesh))) state.SkipWithError("no mesh block");
        benchmark::DoNotOptimize(primitive.GetMeshData());
    }
    state.counters["importer_peak_MiB"] = PeakMiB(RUSAGE_CHILDREN);
    state.counters["process_peak_MiB"] = PeakMiB(RUSAGE_SELF);
}
BENCHMARK(BM_ImportMillionTriangles)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
