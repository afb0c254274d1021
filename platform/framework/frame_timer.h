// The framework's timer: application time (stops while paused), the time elapsed between
// frames, and absolute time.
//
// What it is for: frame timing of the main loop. A fixed step makes every frame advance by the
// same amount (headless runs and tests), so results do not depend on the machine's speed.
// How it is used: Start() once; per frame GetElapsedTime() then GetAppTime(); Stop()/Start()
// around pauses; Advance() for a single step while stopped.
#pragma once

class CFrameTimer {
public:
    void Start();
    void Stop();
    bool IsStopped() const { return m_bStopped; }
    // Moves the stopped timer forward by a tenth of a second (single-step).
    void Advance();
    // Seconds since the last call (0 while stopped, the fixed step when one is set).
    double GetElapsedTime();
    // Seconds of application time (the time stood still while stopped).
    double GetAppTime();
    // Seconds of the clock, running even while stopped.
    double GetAbsoluteTime();

    // A fixed step > 0: every GetElapsedTime advances all three times by exactly that much.
    void SetFixedStep(double fSeconds);

private:
    double Now();

    double m_fFixedStep = 0.0;
    double m_fFixedClock = 0.0;  // the clock's value in fixed-step mode
    bool m_bStopped = true;
    double m_fStopTime = 0.0;  // clock value when stopped
    double m_fBaseTime = 0.0;  // clock value at application time 0
    double m_fLastElapsed = 0.0;
    bool m_bStarted = false;
};
