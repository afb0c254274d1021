// The unattended demonstration's clock work: the focus sweep and the three change timers that
// cycle light environments, glare types and materials while nobody touches the program.
//
// What it is for: deciding, frame by frame, where the focus goes and which change is due, from
// the absolute time alone, so that the timings can be checked with a clock the caller controls.
// What it is not: the changes themselves; the host performs them (load the next environment,
// select the next glare type or material) and starts the demonstration.
// How it is used: each frame while the demonstration runs,
//   m_Lens.m_fFocusTarget = SweepAutoDemoFocus(&m_fAutoDemoFocusPhase, step, distance, depth);
// and after the smoothing RunAutoDemoTimers(bAutoDemo, lastMessageTime, &times, &host).
#pragma once

// The three change times, absolute seconds.
struct AUTODEMOTIMES {
    double fLightEnv;
    double fGlareType;
    double fMaterial;
};

class IAutoDemoHost {
public:
    virtual ~IAutoDemoHost() = default;
    virtual double GetAbsoluteTime() = 0;
    // Sets the demonstration's state and all three change times to now.
    virtual void StartAutoDemo() = 0;
    virtual void NextAutoDemoLightEnvironment() = 0;
    virtual void NextAutoDemoGlareType() = 0;
    virtual void NextAutoDemoMaterial() = 0;
};

constexpr double AUTODEMO_IDLE_RESTART = 15.0;  // seconds without a window message
constexpr double AUTODEMO_LIGHTENV_PERIOD = 51.0;
constexpr double AUTODEMO_GLARE_PERIOD = 19.0;
constexpr double AUTODEMO_MATERIAL_PERIOD = 11.0;

// Restarts the demonstration after the idle time, or advances whatever is due.
void RunAutoDemoTimers(bool bAutoDemo, double fLastMessageTime, AUTODEMOTIMES* pTimes, IAutoDemoHost* pHost);

// Moves the phase (kept in [0, 4 pi)) by the frame step and returns the focus target in stops:
// half a cosine period behind the model centre, then half in front. fDistance is the camera's
// distance, fDepth the distance from the centre the focus reaches.
float SweepAutoDemoFocus(float* pfPhase, float fStep, float fDistance, float fDepth);
