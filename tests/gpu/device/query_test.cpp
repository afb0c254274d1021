// Device queries: timestamps follow the command stream and grow across draws, GetData answers
// S_FALSE while queued work is unfinished and S_OK with a kept answer afterwards, the frequency
// and disjoint answers, the issue flags each type takes, and queries surviving Reset.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/d3d/d3d_misuse.h"
#include "platform/os/debug_output.h"
#include "tests/support/headless_device.h"

namespace {
// Enough per-pixel work that a few passes take the rasterizer tens of milliseconds: the loop
// count comes from a constant so that the compiler cannot fold it.
constexpr const char* kSlowPixelShader = R"(
void main() {
    float a = t0.x;
    for (int i = 0; i < int(c[0].x); ++i) a = fract(a * 1.618 + 0.37 * sin(a));
    oC0 = vec4(a, a, a, 1.0);
}
)";
constexpr UINT kSlowSize = 512;
constexpr float kSlowLoops = 256.0f;

struct RhwVertex {
    float x, y, z, rhw, u, v;
};

class QueryTest : public HeadlessDeviceTest {
protected:
    void SetUp() override {
        HeadlessDeviceTest::SetUp();
        ClearDebugOutput();
        SetDebugOutputToStderr(false);
        ASSERT_EQ(m_pDevice->CreateRenderTarget(kSlowSize, kSlowSize, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                                &m_pTarget, nullptr),
                  D3D_OK);
        ASSERT_EQ(m_pDevice->CreatePixelShader(kSlowPixelShader, &m_pSlow), D3D_OK);
    }
    void TearDown() override {
        m_pDevice->SetPixelShader(nullptr);
        m_pDevice->SetRenderTarget(0, nullptr);
        SafeRelease(m_pSlow);
        SafeRelease(m_pTarget);
        SetDebugOutputToStderr(true);
        HeadlessDeviceTest::TearDown();
    }
    IDirect3DQuery9* Make(D3DQUERYTYPE type) {
        IDirect3DQuery9* query = nullptr;
        EXPECT_EQ(m_pDevice->CreateQuery(type, &query), D3D_OK);
        return query;
    }
    // Queues full-target passes of the slow shader; nothing waits for them.
    void QueueSlowPasses(int nPasses) {
        IDirect3DSurface9* back = nullptr;
        m_pDevice->GetRenderTarget(0, &back);
        m_pDevice->SetRenderTarget(0, m_pTarget);
        m_pDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
        m_pDevice->SetPixelShader(m_pSlow);
        const float loops[4] = {kSlowLoops, 0, 0, 0};
        m_pDevice->SetPixelShaderConstantF(0, loops, 1);
        const float e = float(kSlowSize) - 0.5f;
        const RhwVertex quad[4] = {{-0.5f, e, 0.5f, 1, 0, 1},
                                   {-0.5f, -0.5f, 0.5f, 1, 0, 0},
                                   {e, e, 0.5f, 1, 1, 1},
                                   {e, -0.5f, 0.5f, 1, 1, 0}};
        m_pDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
        for (int i = 0; i < nPasses; ++i)
            EXPECT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(RhwVertex)), D3D_OK);
        m_pDevice->SetPixelShader(nullptr);
        m_pDevice->SetRenderTarget(0, back);
        SafeRelease(back);
    }
    // Polls with D3DGETDATA_FLUSH, which must end; the bound only turns a hang into a failure.
    template <class T>
    HRESULT WaitFor(IDirect3DQuery9* query, T* value) {
        HRESULT hr = S_FALSE;
        for (long i = 0; i < 100000000L && hr == S_FALSE; ++i) hr = query->GetData(value, sizeof(T), D3DGETDATA_FLUSH);
        return hr;
    }
    IDirect3DSurface9* m_pTarget = nullptr;
    IDirect3DPixelShader9* m_pSlow = nullptr;
};

TEST_F(QueryTest, TimestampsIncreaseAcrossDraws) {
    IDirect3DQuery9* stamps[3] = {Make(D3DQUERYTYPE_TIMESTAMP), Make(D3DQUERYTYPE_TIMESTAMP),
                                  Make(D3DQUERYTYPE_TIMESTAMP)};
    ASSERT_TRUE(stamps[0] && stamps[1] && stamps[2]);
    stamps[0]->Issue(D3DISSUE_END);
    QueueSlowPasses(2);
    stamps[1]->Issue(D3DISSUE_END);
    QueueSlowPasses(2);
    stamps[2]->Issue(D3DISSUE_END);
    std::uint64_t t[3] = {};
    for (int i = 0; i < 3; ++i) ASSERT_EQ(WaitFor(stamps[i], &t[i]), S_OK) << i;
    EXPECT_LT(t[0], t[1]);
    EXPECT_LT(t[1], t[2]);
    for (IDirect3DQuery9*& q : stamps) SafeRelease(q);
}

// The answer is not there while the queued passes run, and once there it stays.
TEST_F(QueryTest, GetDataAnswersFalseUntilTheDeviceGetsThere) {
    for (D3DQUERYTYPE type : {D3DQUERYTYPE_TIMESTAMP, D3DQUERYTYPE_EVENT}) {
        SCOPED_TRACE(int(type));
        IDirect3DQuery9* query = Make(type);
        ASSERT_TRUE(query);
        QueueSlowPasses(4);
        ASSERT_EQ(query->Issue(D3DISSUE_END), D3D_OK);
        EXPECT_EQ(query->GetData(nullptr, 0, 0), S_FALSE);
        std::uint64_t first = 0, again = 0;
        ASSERT_EQ(WaitFor(query, &first), S_OK);
        EXPECT_EQ(query->GetData(&again, sizeof again, 0), S_OK);
        EXPECT_EQ(again, first);
        if (type == D3DQUERYTYPE_EVENT) {
            EXPECT_EQ(first, std::uint64_t(TRUE));
        }
        // Issued again, the new point is later than the old one.
        query->Issue(D3DISSUE_END);
        if (type == D3DQUERYTYPE_TIMESTAMP) {
            ASSERT_EQ(WaitFor(query, &again), S_OK);
            EXPECT_GT(again, first);
        }
        SafeRelease(query);
    }
}

struct AnswerCase {
    D3DQUERYTYPE type;
    DWORD dataSize;
    bool takesBegin;
};
const AnswerCase kAnswerCases[] = {
    {D3DQUERYTYPE_EVENT, sizeof(BOOL), false},
    {D3DQUERYTYPE_TIMESTAMP, sizeof(std::uint64_t), false},
    {D3DQUERYTYPE_TIMESTAMPDISJOINT, sizeof(BOOL), true},
    {D3DQUERYTYPE_TIMESTAMPFREQ, sizeof(std::uint64_t), false},
};

TEST_F(QueryTest, SizesIssueFlagsAndMisuse) {
    for (const AnswerCase& c : kAnswerCases) {
        SCOPED_TRACE(int(c.type));
        EXPECT_EQ(m_pDevice->CreateQuery(c.type, nullptr), D3D_OK);
        IDirect3DQuery9* query = Make(c.type);
        ASSERT_TRUE(query);
        EXPECT_EQ(query->GetType(), c.type);
        EXPECT_EQ(query->GetDataSize(), c.dataSize);
        std::uint64_t value = 0;
        ClearLastMisuse();
        EXPECT_EQ(query->GetData(&value, sizeof value, D3DGETDATA_FLUSH), D3DERR_INVALIDCALL);
        EXPECT_EQ(LastMisuse(), MisuseCode::QueryNotIssued);
        ClearLastMisuse();
        EXPECT_EQ(query->Issue(D3DISSUE_BEGIN), c.takesBegin ? D3D_OK : D3DERR_INVALIDCALL);
        EXPECT_EQ(LastMisuse(), c.takesBegin ? MisuseCode::None : MisuseCode::QueryIssueFlags);
        EXPECT_EQ(query->Issue(D3DISSUE_BEGIN | D3DISSUE_END), D3DERR_INVALIDCALL);
        EXPECT_EQ(LastMisuse(), MisuseCode::QueryIssueFlags);
        ASSERT_EQ(query->Issue(D3DISSUE_END), D3D_OK);
        EXPECT_EQ(query->GetData(&value, c.dataSize - 1, D3DGETDATA_FLUSH), D3DERR_INVALIDCALL);
        EXPECT_EQ(LastMisuse(), MisuseCode::QueryDataSize);
        EXPECT_EQ(WaitFor(query, &value), S_OK);
        IDirect3DDevice9* device = nullptr;
        ASSERT_EQ(query->GetDevice(&device), D3D_OK);
        EXPECT_EQ(device, m_pDevice);
        SafeRelease(device);
        SafeRelease(query);
    }
    EXPECT_EQ(m_pDevice->CreateQuery(D3DQUERYTYPE(9), nullptr), D3DERR_NOTAVAILABLE);  // occlusion
}

// GL timestamps are nanoseconds and never disjoint; the answers need no waiting.
TEST_F(QueryTest, FrequencyAndDisjointAnswers) {
    IDirect3DQuery9* freq = Make(D3DQUERYTYPE_TIMESTAMPFREQ);
    IDirect3DQuery9* disjoint = Make(D3DQUERYTYPE_TIMESTAMPDISJOINT);
    ASSERT_TRUE(freq && disjoint);
    disjoint->Issue(D3DISSUE_BEGIN);
    QueueSlowPasses(1);
    disjoint->Issue(D3DISSUE_END);
    freq->Issue(D3DISSUE_END);
    std::uint64_t ticks = 0;
    BOOL bDisjoint = TRUE;
    EXPECT_EQ(freq->GetData(&ticks, sizeof ticks, 0), S_OK);
    EXPECT_EQ(ticks, 1000000000ull);
    EXPECT_EQ(disjoint->GetData(&bDisjoint, sizeof bDisjoint, 0), S_OK);
    EXPECT_EQ(bDisjoint, FALSE);
    SafeRelease(freq);
    SafeRelease(disjoint);
}

// Queries hold no default-pool memory: Reset goes ahead and they keep working after it.
TEST_F(QueryTest, QueriesSurviveReset) {
    SafeRelease(m_pTarget);
    IDirect3DQuery9* stamp = Make(D3DQUERYTYPE_TIMESTAMP);
    ASSERT_TRUE(stamp);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 32;
    pp.BackBufferHeight = 32;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    ASSERT_EQ(m_pDevice->Reset(&pp), D3D_OK);
    std::uint64_t t = 0;
    ASSERT_EQ(stamp->Issue(D3DISSUE_END), D3D_OK);
    EXPECT_EQ(WaitFor(stamp, &t), S_OK);
    EXPECT_GT(t, 0u);
    SafeRelease(stamp);
}
}  // namespace
