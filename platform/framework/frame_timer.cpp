/*
 * Every reading comes from Now(), which returns the OS clock or, with a fixed step, a stored clock
 * that GetElapsedTime moves on.
 */
#include "platform/framework/frame_timer.h"

#include "platform/os/os_clock.h"

double CFrameTimer::Now() { return m_fFixedStep > 0.0 ? m_fFixedClock : OsGetSeconds(); }

void CFrameTimer::SetFixedStep(double fSeconds) {
    // Now() depends on m_fFixedStep, so the clock is read before the step changes and fixed time
    // continues from the current reading.
    m_fFixedClock = Now();
    m_fFixedStep = fSeconds;
}

void CFrameTimer::Start() {
    double now = Now();
    if (!m_bStarted) {
        m_fBaseTime = now;
        m_fLastElapsed = now;
        m_bStarted = true;
    } else if (m_bStopped) {
        // The stopped interval does not count as application time.
        m_fBaseTime += now - m_fStopTime;
        m_fLastElapsed += now - m_fStopTime;
    }
    m_bStopped = false;
}

void CFrameTimer::Stop() {
    if (m_bStopped) return;
    m_fStopTime = Now();
    // Elapsed time stays 0 while stopped, until Advance moves m_fStopTime.
    m_fLastElapsed = m_fStopTime;
    m_bStopped = true;
}

void CFrameTimer::Advance() {
    if (m_bStopped) m_fStopTime += 0.1;
}

double CFrameTimer::GetElapsedTime() {
    if (m_fFixedStep > 0.0 && !m_bStopped) m_fFixedClock += m_fFixedStep;
    double now = m_bStopped ? m_fStopTime : Now();
    double elapsed = now - m_fLastElapsed;
    m_fLastElapsed = now;
    return elapsed < 0.0 ? 0.0 : elapsed;
}

double CFrameTimer::GetAppTime() { return (m_bStopped ? m_fStopTime : Now()) - m_fBaseTime; }

double CFrameTimer::GetAbsoluteTime() { return Now(); }
