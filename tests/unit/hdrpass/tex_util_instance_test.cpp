// The shared texture-utility instance and its shader set, without a device.
#include <gtest/gtest.h>

#include <vector>

#include "hdr/tex_util.h"
#include "tests/support/registry_guard.h"

namespace {

class TexUtilInstance : public RegistryTest {};

TEST_F(TexUtilInstance, CountedReferencesKeepOneInstance) {
    CTexUtil* pFirst = CTexUtil::GetInstance();
    ASSERT_NE(pFirst, nullptr);
    // GetInstance takes a reference even inside a check, so each call here needs its own release.
    // The count runs 1, 2, 1, 2, 1, 0 up to the deletion.
    EXPECT_EQ(CTexUtil::GetInstance(), pFirst);
    CTexUtil::ReleaseInstance();  // one reference left: the instance stays
    EXPECT_EQ(CTexUtil::GetInstance(), pFirst);
    CTexUtil::ReleaseInstance();
    CTexUtil::ReleaseInstance();  // the last one deletes it
    CTexUtil* pNext = CTexUtil::GetInstance();
    // The new pointer is not compared with pFirst, since the allocator may hand out the same
    // address again.
    ASSERT_NE(pNext, nullptr);
    EXPECT_EQ(pNext->GetName(), "CTexUtil");
    CTexUtil::ReleaseInstance();
}

TEST_F(TexUtilInstance, ShaderSetHasItsProgramsAndNamesAndJitterIsInRange) {
    CTexUtil texUtil;
    TEXSHADERSET& set = texUtil.GetShaderSet();
    ASSERT_NE(set.m_pT0cpRGBA, nullptr);
    EXPECT_EQ(set.m_pT0cpRGBA->GetName(), "CPixelShader CTexUtil::TEXSHADERSET::m_pT0cpRGBA");
    EXPECT_EQ(set.m_pT0mulRGBA->GetName(), "CPixelShader CTexUtil::TEXSHADERSET::m_pT0mulRGBA");
    // This shader carries no instance name, so only its class name appears.
    EXPECT_EQ(set.m_pT0T1madRGBA->GetName(), "CPixelShader");
    EXPECT_TRUE(set.m_pT0cpRGBA->HasFunction());
    EXPECT_TRUE(set.m_pT0T1madRGBA->HasFunction());
    for (CPixelShader* p : {set.m_pDofGather6, set.m_pDofGather7, set.m_pDofGather8, set.m_pDofGather8Ring}) {
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->HasFunction());
    }
    // Vectors that are all zero would pass the range checks, so at least one has to differ from
    // zero.
    bool anyNonZero = false;
    for (UINT k = 0; k < CTexUtil::JITTER_COUNT; ++k) {
        const D3DXVECTOR4& v = texUtil.GetJitter(k);
        EXPECT_LE(std::fabs(v.x), 1.0f);
        EXPECT_LE(std::fabs(v.y), 1.0f);
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.w, 0.0f);
        anyNonZero = anyNonZero || v.x != 0.0f || v.y != 0.0f;
    }
    EXPECT_TRUE(anyNonZero);
}

TEST_F(TexUtilInstance, PassesWithoutADeviceFailAndMadTexturesRefusesCountsFirst) {
    CTexUtil texUtil;
    const D3DXVECTOR4 w(1, 1, 1, 1);
    EXPECT_EQ(texUtil.SetPassState(1, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP), E_FAIL);
    EXPECT_EQ(texUtil.MadTaps(TexQuad(4, 4, 4, 4, 1, 1), 1, &w, &w, nullptr, 0, 1), E_FAIL);
    // There is no device, yet the result is E_NOTIMPL and not E_FAIL, which shows that the count
    // is checked first. The null arrays are therefore acceptable here.
    for (UINT n : {0u, 1u, 5u, 7u, 11u, 13u, 14u, 15u, 17u}) {
        EXPECT_FALSE(CTexUtil::IsMadTexturesCount(n)) << n;
        EXPECT_EQ(texUtil.MadTextures(TexQuad(4, 4, 4, 4, 1, 1), n, nullptr, nullptr, 0, 1), E_NOTIMPL) << n;
    }
    for (UINT n : {2u, 3u, 4u, 6u, 8u, 9u, 10u, 12u, 16u}) EXPECT_TRUE(CTexUtil::IsMadTexturesCount(n)) << n;
    EXPECT_EQ(texUtil.MadOffset(TexQuad(4, 4, 4, 4, 1, 1), 3, nullptr, nullptr, w, 0, 1), E_NOTIMPL);
}

}  // namespace

TEST_F(TexUtilInstance, AJitterSeedMakesTheVectorsRepeatable) {
    // Takes and releases the only reference, so each call builds a new instance with newly drawn
    // vectors. The numbers are copied out before the release deletes their owner.
    auto jitterOfNewInstance = [] {
        std::vector<float> xy;
        CTexUtil* pTexUtil = CTexUtil::GetInstance();
        for (UINT k = 0; k < CTexUtil::JITTER_COUNT; ++k)
            xy.insert(xy.end(), {pTexUtil->GetJitter(k).x, pTexUtil->GetJitter(k).y});
        CTexUtil::ReleaseInstance();
        return xy;
    };
    CTexUtil::SetJitterSeed(7);
    const std::vector<float> first = jitterOfNewInstance();
    // The seed is not set again in between: each new instance starts over from the stored seed and
    // draws the same vectors.
    EXPECT_EQ(jitterOfNewInstance(), first);
    CTexUtil::SetJitterSeed(8);
    EXPECT_NE(jitterOfNewInstance(), first);
    // The seed is static and outlives the instances, so a leftover 8 would carry over into later
    // tests.
    CTexUtil::SetJitterSeed(-1);
}
