// Processor-side costs of the D3DX texture layer on a light-environment-sized cube map
// (256 x 256 faces, full mip chain, 16-bit channels): reading a .dds cache and building a mip
// chain.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/d3dx/d3dx9_tex.h"
#include "platform/d3dx/dds_file.h"
#include "platform/d3dx/texture_filter.h"

namespace {

TextureImage EnvironmentCube() {
    TextureImage cube;
    cube.Allocate(D3DFMT_A16B16G16R16, true, 256, 256, FullMipChainLength(256, 256));
    BYTE v = 0;
    for (auto& s : cube.surfaces)
        for (auto& b : s) b = v++;
    return cube;
}

void BM_ParseDdsCube(benchmark::State& state) {
    std::vector<BYTE> bytes;
    std::string reason;
    EncodeDds(EnvironmentCube(), &bytes, &reason);
    for (auto _ : state) {
        TextureImage image;
        benchmark::DoNotOptimize(ParseDds(bytes.data(), bytes.size(), &image, &reason));
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)bytes.size());
}
BENCHMARK(BM_ParseDdsCube);

void BM_BuildMipChainCube(benchmark::State& state) {
    TextureImage cube = EnvironmentCube();
    for (auto _ : state) BuildMipLevels(&cube, 0, D3DX_FILTER_BOX);
}
BENCHMARK(BM_BuildMipChainCube);

}  // namespace
