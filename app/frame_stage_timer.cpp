/*
 * Times the stages and glare steps of each frame on the processor's clock and on the device's.
 * BeginFrame chooses the frame index to store under; Stage and OnGlareStep, called as the frame
 * runs, store the processor time since the last mark and issue a timestamp into the current query
 * set. Collect later turns a finished set's ticks into milliseconds under the frame index saved
 * with it, and the median methods read the stored rows.
 */
#include "app/frame_stage_timer.h"

#include <algorithm>
#include <cstdint>

namespace {
double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes a copy because it sorts. An even count averages the middle pair, so 1, 2, 4, 9 gives 3.
double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// S_OK with the answer; S_FALSE while the device has not got there (only when !bWait).
template <class T>
HRESULT Answer(IDirect3DQuery9* pQuery, T* pValue, bool bWait) {
    // Waiting uses the flush flag so that queued commands reach the device and the answer can
    // arrive; an error code ends the polling as well.
    HRESULT hr = pQuery->GetData(pValue, sizeof(T), bWait ? D3DGETDATA_FLUSH : 0);
    while (bWait && hr == S_FALSE) hr = pQuery->GetData(pValue, sizeof(T), D3DGETDATA_FLUSH);
    return hr;
}
}  // namespace

CFrameStageTimer::CFrameStageTimer(int nFrames) {
    for (int s = 0; s < ROW_COUNT; ++s) {
        m_afDevice[s].assign((size_t)nFrames, 0.0);
        m_afProcessor[s].assign((size_t)nFrames, 0.0);
    }
    // One flat array, frame by frame: with 14 rows, say, row 3 of frame 2 is at 2 * 14 + 3 = 31.
    m_abDeviceKept.assign((size_t)nFrames * ROW_COUNT, false);
}

void CFrameStageTimer::BeginFrame(int nFrame) {
    // An index past the reserved frames becomes -1, so the frame is timed but never written out of
    // range.
    m_nFrame = nFrame < int(m_afProcessor[0].size()) ? nFrame : -1;
    m_tLastStep = m_tLast = m_tFrameStart = Clock::now();
    if (m_nFrame >= 0 && m_nKeptFrames++ == 0) m_tFirstKept = m_tFrameStart;
}

void CFrameStageTimer::EndFrame() {
    if (m_nFrame < 0) return;
    double fSum = 0;
    // A stage not reported in this frame still holds the constructor's 0 and adds nothing.
    for (int s = 0; s < STAGE_COUNT; ++s) fSum += m_afProcessor[s][(size_t)m_nFrame];
    m_afProcessor[STAGE_COUNT][(size_t)m_nFrame] = fSum;
    m_tLastKept = Clock::now();
}

bool CFrameStageTimer::CreateQueries(IDirect3DDevice9* pDevice) {
    // Set before anything can fail, so a device without timestamp queries is asked once and not on
    // every boundary.
    m_bQueriesTried = true;
    if (FAILED(pDevice->CreateQuery(D3DQUERYTYPE_TIMESTAMP, nullptr))) return false;
    for (QUERYSET& set : m_aSet) {
        for (IDirect3DQuery9*& p : set.apStamp)
            if (FAILED(pDevice->CreateQuery(D3DQUERYTYPE_TIMESTAMP, &p))) return false;
        if (FAILED(pDevice->CreateQuery(D3DQUERYTYPE_TIMESTAMPDISJOINT, &set.pDisjoint)) ||
            FAILED(pDevice->CreateQuery(D3DQUERYTYPE_TIMESTAMPFREQ, &set.pFreq)))
            return false;
    }
    return true;
}

// m_bQueriesTried stays set, so later boundaries record processor times only.
void CFrameStageTimer::ReleaseQueries() {
    for (QUERYSET& set : m_aSet) {
        for (IDirect3DQuery9*& p : set.apStamp) SafeRelease(p);
        SafeRelease(set.pDisjoint);
        SafeRelease(set.pFreq);
        set.bPending = false;
    }
    m_bHaveQueries = m_bOpen = false;
}

void CFrameStageTimer::Stage(IDirect3DDevice9* pDevice, int nStage) {
    // Read on entry, so the query work below is charged to the next stage.
    const Clock::time_point tNow = Clock::now();
    if (m_nFrame >= 0 && nStage >= 0 && nStage < STAGE_COUNT) {
        m_afProcessor[nStage][(size_t)m_nFrame] = Milliseconds(tNow - m_tLast);
        m_tLast = tNow;
    }
    // Step timing restarts at each stage boundary, but steps leave m_tLast alone, so the glare
    // stage's time still covers all its steps.
    m_tLastStep = tNow;
    if (nStage == CMyD3DApplication::FRAMESTAGE_END && m_BackBufferDesc.Width == 0) {
        IDirect3DSurface9* pTarget = nullptr;  // the frame ends in the back buffer
        if (SUCCEEDED(pDevice->GetRenderTarget(0, &pTarget))) {
            pTarget->GetDesc(&m_BackBufferDesc);
            pTarget->Release();
        }
    }
    if (!m_bQueriesTried) m_bHaveQueries = CreateQueries(pDevice);
    if (!m_bHaveQueries) return;

    if (nStage == CMyD3DApplication::FRAMESTAGE_BEGIN) {
        if (!m_bOpen) m_nSlot = (m_nSlot + 1) % SLOTS;  // an unfinished frame's set is simply reused
        QUERYSET& set = m_aSet[m_nSlot];
        // The first frame takes set 1, the next ones 2, 3 and 0, and the fifth returns to set 1
        // and reads it before reuse.
        if (set.bPending) Collect(set, true);  // SLOTS frames old: the device is there by now
        // Only bit 0 remains, so stamps from the set's previous frame cannot be paired with new
        // ones.
        set.nIssued = 1;
        set.nFrame = m_nFrame;
        set.pDisjoint->Issue(D3DISSUE_BEGIN);
        set.apStamp[0]->Issue(D3DISSUE_END);
        m_bOpen = true;
        return;
    }
    if (!m_bOpen || nStage < 0 || nStage >= STAGE_COUNT) return;
    QUERYSET& set = m_aSet[m_nSlot];
    set.apStamp[nStage + 1]->Issue(D3DISSUE_END);
    set.nIssued |= 1u << (nStage + 1);
    if (nStage == CMyD3DApplication::FRAMESTAGE_END) {
        // The disjoint interval has to enclose all the frame's stamps, so it closes after the last
        // one.
        set.pDisjoint->Issue(D3DISSUE_END);
        set.pFreq->Issue(D3DISSUE_END);
        set.bPending = true;
        m_bOpen = false;
    }
}

void CFrameStageTimer::OnGlareStep(int nStep) {
    if (nStep < 0 || nStep >= STEP_COUNT) return;
    const Clock::time_point tNow = Clock::now();
    if (m_nFrame >= 0) m_afProcessor[StepRow(nStep)][(size_t)m_nFrame] = Milliseconds(tNow - m_tLastStep);
    m_tLastStep = tNow;
    if (!m_bHaveQueries || !m_bOpen) return;
    QUERYSET& set = m_aSet[m_nSlot];
    set.apStamp[StepRow(nStep)]->Issue(D3DISSUE_END);
    set.nIssued |= 1u << StepRow(nStep);
}

void CFrameStageTimer::Collect(QUERYSET& set, bool bWait) {
    // Cleared first, so the set is free again whichever return is taken; warm-up sets are dropped
    // unread.
    set.bPending = false;
    if (set.nFrame < 0) return;
    BOOL bDisjoint = TRUE;
    std::uint64_t nFreq = 0, anStamp[ROW_COUNT] = {};
    if (Answer(set.pDisjoint, &bDisjoint, bWait) != S_OK || bDisjoint || Answer(set.pFreq, &nFreq, bWait) != S_OK ||
        nFreq == 0)
        return;
    for (int b = 0; b < ROW_COUNT; ++b)
        if (((set.nIssued >> b) & 1u) && Answer(set.apStamp[b], &anStamp[b], bWait) != S_OK) return;
    // At 1,000,000 ticks a second a tick is 0.001 ms, so 2,500 ticks are 2.5 ms.
    const double fMsPerTick = 1000.0 / double(nFreq);
    auto Keep = [&](int s, int from, int to) {
        // Both ends must have been stamped; a missing boundary drops the stage before it and the
        // one after it. The order check keeps the unsigned difference from wrapping.
        if (!((set.nIssued >> from) & 1u) || !((set.nIssued >> to) & 1u) || anStamp[to] < anStamp[from]) return;
        m_afDevice[s][(size_t)set.nFrame] = double(anStamp[to] - anStamp[from]) * fMsPerTick;
        m_abDeviceKept[(size_t)set.nFrame * ROW_COUNT + (size_t)s] = true;
    };
    for (int s = 0; s < STAGE_COUNT; ++s) Keep(s, s, s + 1);
    Keep(STAGE_COUNT, 0, STAGE_COUNT);
    // The first glare step starts where the glare stage does, at the end of the stage before it.
    for (int k = 0; k < STEP_COUNT; ++k)
        Keep(StepRow(k), k == 0 ? CMyD3DApplication::FRAMESTAGE_GLARE : StepRow(k - 1), StepRow(k));
}

void CFrameStageTimer::Finish() {
    if (!m_bHaveQueries) return;
    // Oldest first, so that every set's wait is as short as it can be.
    for (int i = 1; i <= SLOTS; ++i) {
        // m_nSlot is the newest set, so the one after it is the oldest: from slot 2 the order is
        // 3, 0, 1, 2.
        QUERYSET& set = m_aSet[(m_nSlot + i) % SLOTS];
        if (set.bPending) Collect(set, true);
    }
}

// Entries without the kept flag still hold 0 and would pull the median down, so they are skipped.
double CFrameStageTimer::MedianDevice(int s) const {
    std::vector<double> kept;
    for (size_t f = 0; f < m_afDevice[s].size(); ++f)
        if (m_abDeviceKept[f * ROW_COUNT + (size_t)s]) kept.push_back(m_afDevice[s][f]);
    return Median(kept);
}

double CFrameStageTimer::MedianProcessor(int s) const { return Median(m_afProcessor[s]); }

double CFrameStageTimer::FramesPerSecond() const {
    const double fMs = Milliseconds(m_tLastKept - m_tFirstKept);
    // 50 kept frames over 2,500 ms give 20; no kept frames or no elapsed time gives 0.
    return m_nKeptFrames > 0 && fMs > 0 ? 1000.0 * m_nKeptFrames / fMs : 0.0;
}
