// The choice of scene, work and cube-map formats from what a device supports.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "hdr/hdr_formats.h"

namespace {

// A device that supports exactly the listed (usage, format) pairs; cube maps have usage 0.
HdrFormatCheck Supporting(std::set<std::pair<DWORD, D3DFORMAT>> supported) {
    // The set is captured by value because the function's parameter is gone by the time the
    // returned check is called. The resource type is ignored, so cube maps and targets are told
    // apart by usage alone.
    return [supported](DWORD dwUsage, D3DRESOURCETYPE, D3DFORMAT fmt) {
        return supported.count({dwUsage, fmt}) ? S_OK : E_NOTIMPL;
    };
}

// The expected values are the environment, scene and work formats, then the variant. In the first
// row the float scene target wins over both integer ones, and the 16-bit work format wins over the
// 8-bit one.
TEST(HdrFormats, BestCandidateOfEachChoiceAndTheVariantItImplies) {
    constexpr DWORD RT = D3DUSAGE_RENDERTARGET;
    const struct {
        const char* device;
        std::set<std::pair<DWORD, D3DFORMAT>> supported;
        HDRFORMATS expected;
    } cases[] = {
        {"everything",
         {{0, D3DFMT_A16B16G16R16},
          {0, D3DFMT_A8R8G8B8},
          {RT, D3DFMT_A16B16G16R16F},
          {RT, D3DFMT_A16B16G16R16},
          {RT, D3DFMT_A8R8G8B8}},
         {D3DFMT_A16B16G16R16, D3DFMT_A16B16G16R16F, D3DFMT_A16B16G16R16, 0}},
        {"float targets, 8-bit cubes",
         {{0, D3DFMT_A8R8G8B8}, {RT, D3DFMT_A32B32G32R32F}, {RT, D3DFMT_A16B16G16R16}},
         {D3DFMT_A8R8G8B8, D3DFMT_A32B32G32R32F, D3DFMT_A16B16G16R16, 3}},
        {"16-bit targets",
         {{0, D3DFMT_A16B16G16R16}, {RT, D3DFMT_A16B16G16R16}},
         {D3DFMT_A16B16G16R16, D3DFMT_A16B16G16R16, D3DFMT_A16B16G16R16, 1}},
        {"8-bit targets take 8-bit cubes although 16-bit ones exist",
         {{0, D3DFMT_A16B16G16R16}, {0, D3DFMT_A8R8G8B8}, {RT, D3DFMT_A8R8G8B8}},
         {D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, 2}},
    };
    for (const auto& c : cases) {
        HDRFORMATS f;
        // Fatal on failure, as the fields compared below would otherwise hold no chosen formats.
        ASSERT_EQ(SelectHdrFormats(Supporting(c.supported), &f), S_OK) << c.device;
        EXPECT_EQ(f.fmtEnvMap, c.expected.fmtEnvMap) << c.device;
        EXPECT_EQ(f.fmtRenderTarget, c.expected.fmtRenderTarget) << c.device;
        EXPECT_EQ(f.fmtGlare, c.expected.fmtGlare) << c.device;
        EXPECT_EQ(f.nVariant, c.expected.nVariant) << c.device;
    }
}

// One unmet choice is enough to refuse the device, even if the others succeed. In the third set
// the 32-bit float target can serve the scene but does not count as a work format. In the last set
// the 16-bit cube format is no substitute, because an 8-bit target requires 8-bit cubes.
TEST(HdrFormats, AChoiceWithoutCandidateIsRefused) {
    constexpr DWORD RT = D3DUSAGE_RENDERTARGET;
    const std::set<std::pair<DWORD, D3DFORMAT>> devices[] = {
        {{RT, D3DFMT_A16B16G16R16F}, {RT, D3DFMT_A16B16G16R16}},  // no cube format
        {{0, D3DFMT_A16B16G16R16}},                               // no render target
        {{0, D3DFMT_A16B16G16R16}, {RT, D3DFMT_A32B32G32R32F}},   // no work format for a float scene
        {{0, D3DFMT_A16B16G16R16}, {RT, D3DFMT_A8R8G8B8}},        // 8-bit targets without 8-bit cubes
    };
    for (const auto& supported : devices) {
        HDRFORMATS f;
        EXPECT_EQ(SelectHdrFormats(Supporting(supported), &f), E_NOTIMPL);
    }
}

}  // namespace
