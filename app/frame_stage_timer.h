// The stage clock of the frame benchmark: processor times from the steady clock, device times
// from timestamp queries issued at every stage boundary.
//
// What it is for: the application's frame-stage hook (CMyD3DApplication::SetFrameStageCallback)
// drives it, and, within the glare stage, the glare renderer's step observer
// (CMyD3DApplication::SetGlareStepObserver) times each step the same way; it never waits for the device during a frame. A small ring of query sets, made once
// on the first frame, holds the timestamps of the frames still in flight; a set is read when its
// turn comes round again, SLOTS frames later, and the rest by Finish() after the last frame.
// What it is not: a profiler of single passes; a stage is the work between two boundaries as the
// device reached them.
// How it is used: BeginFrame(i) before each frame (i < 0: a warm-up frame, timed but not kept),
// EndFrame() after it, Finish() after the last one, ReleaseQueries() before the device goes.
#pragma once

#include <chrono>
#include <vector>

#include "app/my_d3d_application.h"

class CFrameStageTimer : public IGlareStepObserver {
public:
    static constexpr int STAGE_COUNT = CMyD3DApplication::FRAMESTAGE_COUNT;
    static constexpr int STEP_COUNT = GLARESTEP_COUNT;
    static constexpr int SLOTS = 4;  // frames in flight before a query set is read

    explicit CFrameStageTimer(int nFrames);
    ~CFrameStageTimer() { ReleaseQueries(); }

    void BeginFrame(int nFrame);
    void EndFrame();
    // Reads every query set still in flight, waiting for the device.
    void Finish();
    void ReleaseQueries();

    // Medians over the kept frames; index STAGE_COUNT is the whole frame. Device times of frames
    // the device could not time (no queries, a disjoint interval) are left out.
    double MedianDevice(int s) const;
    double MedianProcessor(int s) const;
    // The same for step k of the glare stage: from the previous step's end (the first: from the
    // glare stage's start) to its own.
    double MedianStepDevice(int k) const { return MedianDevice(StepRow(k)); }
    double MedianStepProcessor(int k) const { return MedianProcessor(StepRow(k)); }
    // Frames per second of the kept frames on the wall clock, from the first one's start to the
    // last one's end.
    double FramesPerSecond() const;
    const D3DSURFACE_DESC& GetBackBufferDesc() const { return m_BackBufferDesc; }

    static void OnStage(void* pUser, IDirect3DDevice9* pDevice, int nStage) {
        static_cast<CFrameStageTimer*>(pUser)->Stage(pDevice, nStage);
    }
    void OnGlareStep(int nStep) override;

private:
    using Clock = std::chrono::steady_clock;
    // Rows of times: stage s at s, the whole frame at STAGE_COUNT, glare step k at StepRow(k).
    static constexpr int ROW_COUNT = STAGE_COUNT + 1 + STEP_COUNT;
    static constexpr int StepRow(int k) { return STAGE_COUNT + 1 + k; }
    // One frame's queries: the BEGIN boundary at 0, the end of stage s at s + 1, the end of glare
    // step k at StepRow(k).
    struct QUERYSET {
        IDirect3DQuery9* apStamp[ROW_COUNT] = {};
        IDirect3DQuery9* pDisjoint = nullptr;
        IDirect3DQuery9* pFreq = nullptr;
        unsigned nIssued = 0;   // bit b: apStamp[b] was issued in this frame
        int nFrame = -1;        // the kept frame it times, -1 for none
        bool bPending = false;  // ended, not read yet
    };

    void Stage(IDirect3DDevice9* pDevice, int nStage);
    bool CreateQueries(IDirect3DDevice9* pDevice);
    // Reads a pending set into the frame's device times (bWait: poll until the device answers).
    void Collect(QUERYSET& set, bool bWait);

    std::vector<double> m_afDevice[ROW_COUNT], m_afProcessor[ROW_COUNT];
    std::vector<bool> m_abDeviceKept;
    int m_nFrame = -1, m_nKeptFrames = 0;
    Clock::time_point m_tFrameStart, m_tLast, m_tLastStep, m_tFirstKept, m_tLastKept;
    QUERYSET m_aSet[SLOTS];
    int m_nSlot = 0;
    bool m_bOpen = false;  // m_aSet[m_nSlot] has its BEGIN issued
    bool m_bQueriesTried = false, m_bHaveQueries = false;
    D3DSURFACE_DESC m_BackBufferDesc = {};
};
